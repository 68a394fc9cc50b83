// Page status: flags, lists and the script blocks that WriteHandlers writes.
#include "appstatus.h"

#include "cgi_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Overlapping matches are counted too, because the search resumes one character after each hit:
// "aa" is found twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Every test starts from a fresh page and captures what is written.
class AppStatusTest : public ::testing::Test {
protected:
    // The state of CAppStatus is static and outlives a test, so whatever one test leaves behind
    // has to be emptied here. m_bBodyOnLoad goes back to false because it is true once
    // WriteHandlers has written the page block.
    void SetUp() override
    {
        CAppStatus::m_bBodyOnLoad = false;
        CAppStatus::m_ClientScripts.clear();
        CAppStatus::m_FieldHandlersCode.clear();
        CAppStatus::m_Handlers.clear();
        CAppStatus::m_sOnLoadAddIns.clear();
        // A null field clears the focus. Without it a field left by an earlier test would win over
        // the one the next test sets.
        CAppStatus::SetFocusField(nullptr, false);
        CAppStatus::ClearMessages();
        CAppStatus::ClearWarnings();
        SetRootPath("http://host/app");
        cgiOutputToString(&out);
    }
    // The writers hold the address of out, which dies with the fixture, so the target is reset
    // first.
    void TearDown() override { cgiOutputToString(nullptr); }
    // Hands over the text written since the last call and empties the buffer, so a test can check
    // the output of successive WriteHandlers calls separately.
    std::string Take()
    {
        std::string text = out;
        out.clear();
        return text;
    }
    std::string out;
};

}  // namespace

TEST_F(AppStatusTest, FlagsStartAsAFreshRequestHasThem)
{
    EXPECT_TRUE(CAppStatus::IsEnable());
    EXPECT_FALSE(CAppStatus::IsFatalError());
    EXPECT_FALSE(CAppStatus::IsPrinting());
    EXPECT_FALSE(CAppStatus::IsPrintingDoc());
    EXPECT_FALSE(CAppStatus::IsDownloading());
    EXPECT_FALSE(CAppStatus::FocusCond());
    CAppStatus::TurnOff();
    EXPECT_FALSE(CAppStatus::IsEnable());
    CAppStatus::SetPrinting(true);
    EXPECT_TRUE(CAppStatus::m_bIsPrinting);
    // SetUp does not reset this static flag, so the test puts it back itself.
    CAppStatus::SetPrinting(false);
}

TEST_F(AppStatusTest, DownloadingFollowsTheFileName)
{
    CAppStatus::SetDownloading("items.csv");
    EXPECT_TRUE(CAppStatus::IsDownloading());
    EXPECT_STREQ(CAppStatus::GetDownloadFileName(), "items.csv");
    // A null name ends the download, and the name then reads as an empty text, not as null.
    CAppStatus::SetDownloading(nullptr);
    EXPECT_FALSE(CAppStatus::IsDownloading());
    EXPECT_STREQ(CAppStatus::GetDownloadFileName(), "");
}

TEST_F(AppStatusTest, MessagesAreFormattedAndKeptUpTo8000Characters)
{
    CAppStatus::Message("%s-%d", "abcdefghijklmnopq", 12);  // 20 characters
    // 9000 characters go in and 8000 are kept: the overlong message is cut, not refused, and still
    // takes its own place in the list.
    CAppStatus::Message("%s", std::string(9000, 'm').c_str());
    CAppStatus::Warning("careful");
    ASSERT_EQ(CAppStatus::m_Messages.size(), 2u);
    EXPECT_EQ(CAppStatus::m_Messages[0], "abcdefghijklmnopq-12");
    EXPECT_EQ(CAppStatus::m_Messages[1], std::string(8000, 'm'));
    ASSERT_EQ(CAppStatus::m_Warnings.size(), 1u);
    EXPECT_EQ(CAppStatus::m_Warnings[0], "careful");
    // Messages and warnings are separate lists, so clearing one must leave the other as it was.
    CAppStatus::ClearMessages();
    EXPECT_TRUE(CAppStatus::m_Messages.empty());
    EXPECT_EQ(CAppStatus::m_Warnings.size(), 1u);
}

TEST_F(AppStatusTest, TheFirstFocusFieldWinsUntilItIsCleared)
{
    CAppStatus::SetFocusField("a", false);
    // The refused call must change neither the name nor the select flag; taking over only the flag
    // would select the text of the wrong field.
    CAppStatus::SetFocusField("b", true);
    EXPECT_EQ(CAppStatus::m_sFocusField, "a");
    EXPECT_FALSE(CAppStatus::m_bFocusSelect);
    CAppStatus::SetFocusField(nullptr, false);
    CAppStatus::SetFocusField("b", true);
    EXPECT_EQ(CAppStatus::m_sFocusField, "b");
    EXPECT_TRUE(CAppStatus::m_bFocusSelect);
}

TEST_F(AppStatusTest, HandlersTurnNullTextsIntoEmptyOnes)
{
    // Building a std::string from a null pointer is undefined, so the constructor has to replace
    // nulls before it stores them.
    CJavaHandler handler("onclick", nullptr, nullptr, nullptr);
    EXPECT_EQ(handler.m_sEvent, "onclick");
    EXPECT_EQ(handler.m_sFunctionName, "");
    EXPECT_EQ(handler.m_sArgumentMarker, "");
    EXPECT_EQ(handler.m_sBody, "");
    CJavaHandler copy = handler;
    EXPECT_EQ(copy.m_sEvent, "onclick");
}

TEST_F(AppStatusTest, WriteHandlersWritesThePageBlockOnce)
{
    CAppStatus::AddClientScript("prototype.js");
    // The leading # marks script text to write inline; a plain name becomes a src address under
    // /includes/. Both kinds share one list and come out in the order added, with the repeated
    // name written once.
    CAppStatus::AddClientScript("#var x=1;");
    CAppStatus::AddClientScript("prototype.js");
    CAppStatus::AddInputCheckCode("if(a)bRet=false;");
    // The underscore is dropped when the focus function is written, so the page looks for 'qty'.
    CAppStatus::SetFocusField("_qty", true);
    CAppStatus::AddToOnLoadAddIns("start()");
    CAppStatus::AddToOnLoadAddIns(nullptr);
    // An added call gets a leading space, a semicolon and a line end; the null one adds nothing.
    EXPECT_EQ(CAppStatus::m_sOnLoadAddIns, " start();\n");

    CAppStatus::WriteHandlers();
    std::string page = Take();
    EXPECT_EQ(Occurrences(page, "/includes/prototype.js"), 1u);
    // With a start position of 0, rfind can match only at the very beginning, so a result of 0
    // proves that the page opens with these two script lines.
    EXPECT_EQ(page.rfind("<script type=\"text/javascript\" src=\"http://host/app/includes/prototype.js\"></script>\n"
                         "<script type=\"text/javascript\">var x=1;</script>\n",
                         0),
              0u)
        << page;
    EXPECT_NE(page.find("function ChkForm(){if (bCancelPressed) return true;var myForm= document.forms[0]; "
                        "var bRet= true;if(a)bRet=false;\nif (!bRet) {qvAlert('"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find(": '+sDataReqMsg);"), std::string::npos) << page;
    EXPECT_NE(page.find("\nfunction DefaultFocus(){if ($('qty')) {SetFocus('qty');return;}chkFocus(document.form1);}\n"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("document.observe('dom:loaded',function(){DefaultFocus();\n"), std::string::npos) << page;
    EXPECT_NE(page.find("iniMnu(); start();\n\n});\n\n// -->\n</script>\n"), std::string::npos) << page;
    // Writing the block uses up the focus field, which leaves room for a new first field.
    EXPECT_EQ(CAppStatus::m_sFocusField, "");
    EXPECT_TRUE(CAppStatus::m_bBodyOnLoad);

    // A second call writes no page block again.
    CAppStatus::AddClientScript("later.js");
    CAppStatus::WriteHandlers();
    EXPECT_EQ(Take(), "");
}

TEST_F(AppStatusTest, HandlersComeOutInTheCallAfterTheyAreAdded)
{
    // The marker "x" gives the function one parameter, arg1, while an empty or null marker gives
    // it none. A handler without a function name or without a body is left out of the output.
    CAppStatus::AddHandler("onclick", "go", "x", "alert(arg1);");
    CAppStatus::AddHandler("onchange", "ch", "", "recalc();");
    CAppStatus::AddHandler("onchange", "", "", "skipped();");
    CAppStatus::AddHandler("onchange", "empty", "", "");
    CAppStatus::WriteHandlers();
    std::string first = Take();
    const std::string handlers = "\n<script type=\"text/javascript\">\n// <!--\n"
                                 "function go(arg1)\n{\talert(arg1);\n}\n\n"
                                 "function ch()\n{\trecalc();\n}\n\n"
                                 "\n// -->\n</script>\n";
    // Stops the test before the subtraction below could wrap around on a shorter text.
    ASSERT_GE(first.size(), handlers.size());
    // The first call writes the page block ahead of the handlers, so only the tail is compared.
    EXPECT_EQ(first.substr(first.size() - handlers.size()), handlers) << first;
    EXPECT_TRUE(CAppStatus::m_Handlers.empty());

    CAppStatus::WriteHandlers();
    EXPECT_EQ(Take(), "") << "nothing left to write";

    CAppStatus::AddHandler("onclick", "late", nullptr, "done();");
    CAppStatus::WriteHandlers();
    // The page block is already out, so the handler block is now the whole output and can be
    // compared in full.
    EXPECT_EQ(Take(), "\n<script type=\"text/javascript\">\n// <!--\nfunction late()\n{\tdone();\n}\n\n\n// -->\n</script>\n");
}
