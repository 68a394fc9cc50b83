// The request side as a real CGI process: environment, body on standard input, uploads.
#include "cgi_process.h"
#include "test_cgi.h"

#include <gtest/gtest.h>

namespace {

// The query goes in as it stands, so the caller writes any escapes itself. No CONTENT_LENGTH is
// set.
std::map<std::string, std::string> Get(const std::string& query) {
    return {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}, {"SCRIPT_NAME", "/cgi-bin/probe.cgi"}};
}

// The length is passed apart from any body, so a test can announce more or fewer bytes than it
// sends.
std::map<std::string, std::string> Post(const std::string& contentType, size_t length) {
    return {{"REQUEST_METHOD", "POST"},
            {"CONTENT_TYPE", contentType},
            {"CONTENT_LENGTH", std::to_string(length)},
            {"SCRIPT_NAME", "/cgi-bin/probe.cgi"}};
}

// The header carries this text as it is; in the body each delimiter has two more dashes in front,
// and the closing one two more behind.
const char kBoundary[] = "----kelmBoundary7MA4YWxk";

// Both values hold near misses of a delimiter: the title has a line starting with "--zinc", the
// upload a line starting with "-two". A parser that ends a value at a line break and dashes alone
// would cut them short. The line break right before a real delimiter belongs to the delimiter, not
// to the value.
std::string MultipartBody() {
    std::string b = std::string("--") + kBoundary;
    return "preamble ignored\r\n" + b + "\r\n" +
           "Content-Disposition: form-data; name=\"title\"\r\n\r\n" +
           "Bolt\r\n--zinc\r\n" + b + "\r\n" +
           "Content-Disposition: form-data; name=\"upload\"; filename=\"notes.txt\"\r\n" +
           "Content-Type: text/plain\r\n\r\n" +
           "line one\r\nline \r\n-two" + "\r\n" + b + "--\r\n";
}

}  // namespace

TEST(CgiRequestProcess, GetQueryStringIsDecoded) {
    InstallationTree tree;
    // "%41" decodes to "A", while the cut-off escape "%4" at the end of x adds nothing. Asking for
    // "_y" finds the field y.
    ProcessResult r = RunProbe(tree, Get("x=%41%4&y=a+b"), "", {"value:x", "value:y", "value:_y"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "value x=[A]\nvalue y=[a b]\nvalue _y=[a b]\n");
}

TEST(CgiRequestProcess, UrlEncodedPostAndCookies) {
    InstallationTree tree;
    std::string body = "note=one%0D%0Atwo&sid=9";
    auto env = Post("application/x-www-form-urlencoded", body.size());
    env["REQUEST_METHOD"] = "pOsT";   // the method is compared without regard to case
    // "xsid" stands before "sid" and ends in the same letters, so a plain text search would
    // wrongly find 5. Asking for "si" checks the opposite mistake, a match on the start of a name.
    // The two long values sit on either side of the limit: 1023 characters come back whole, 1024
    // count as unset.
    env["HTTP_COOKIE"] = "xsid=5; sid=7; long=" + std::string(1024, 'L') + "; fits=" + std::string(1023, 'F');
    ProcessResult r = RunProbe(tree, env, body,
                               {"value:note", "string:note", "cookie:sid", "cookie:si", "cookie:long", "cookie:fits"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    // The two readings of one field differ: "value" drops the line break and gives "onetwo",
    // "string" keeps it as a single "\n". The cookie sid is 7 although the body also has a field
    // sid with 9.
    EXPECT_EQ(r.out, "value note=[onetwo]\nstring note=[one\ntwo] 1\ncookie sid=[7]\ncookie si=[(unset)]\n"
                     "cookie long=[(unset)]\ncookie fits=[" + std::string(1023, 'F') + "]\n");
}

TEST(CgiRequestProcess, MultipartFieldAndUploadThenUploadIsGone) {
    InstallationTree tree;
    std::string body = MultipartBody();
    auto env = Post(std::string("multipart/form-data; boundary=") + kBoundary, body.size());
    // The questions are answered in order. "uploads" counts one file while the request is open,
    // and "finish" then reports none left, so the order of these two matters.
    ProcessResult r = RunProbe(tree, env, body, {"string:title", "file:upload", "file:title", "tempfile:upload",
                                                          "tempfile:title", "uploads", "finish"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    // The title's line break is turned into "\n", but the uploaded bytes stay as sent: 8 + 2 + 5 +
    // 2 + 4 = 21, with both "\r\n" pairs counted.
    EXPECT_EQ(r.out,
              "string title=[Bolt\n--zinc] 1\n"
              "file upload name=[notes.txt] type=[text/plain] size=21 data=[line one\r\nline \r\n-two]\n"
              "file title none\n"
              "tempfile upload=[line one\r\nline \r\n-two]\n"
              "tempfile title none\n"
              "uploads 1\n"
              "uploads 0\n");
    // Looks at the folder from outside after the process has ended, independent of the probe's own
    // count.
    EXPECT_TRUE(tree.FilesIn(tree.Uploads()).empty());
}

TEST(CgiRequestProcess, BrokenBodiesFailWithoutAnswerOrLeftovers) {
    std::string multipart = MultipartBody();
    struct Case {
        const char* what;
        std::string contentType;
        std::string body;
        // Sent as CONTENT_LENGTH whatever the body's real size is. The url-encoded case sends 7
        // bytes and announces 50; the second multipart case sends everything but announces an end
        // right after "-two", before the closing delimiter.
        size_t announced;
        bool uploadsDirectoryMissing;
    } cases[] = {
        {"multipart cut inside the upload", std::string("multipart/form-data; boundary=") + kBoundary,
         multipart.substr(0, multipart.find("-two")), multipart.size(), false},
        {"multipart announced shorter than its closing delimiter",
         std::string("multipart/form-data; boundary=") + kBoundary, multipart, multipart.find("-two") + 4, false},
        {"short url-encoded body", "application/x-www-form-urlencoded", "a=1&b=2", 50, false},
        {"upload file not creatable", std::string("multipart/form-data; boundary=") + kBoundary, multipart,
         multipart.size(), true},
    };
    for (const Case& c : cases) {
        // A new tree for each case, so a file left by one cannot show up in the next.
        InstallationTree tree;
        auto env = Post(c.contentType, c.announced);
        // Replaces the upload folder that RunProgram sets by default, so no temporary file can be
        // created there.
        if (c.uploadsDirectoryMissing) env["TMPDIR"] = tree.Root() + "/missing";
        ProcessResult r = RunProbe(tree, env, c.body, {"value:title", "uploads"});
        // The probe still ends with status 0, so the failure shows only in the output: neither of
        // the two questions gets an answer.
        EXPECT_EQ(r.exitStatus, 0) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_TRUE(tree.FilesIn(tree.Uploads()).empty()) << c.what;
    }
}

TEST(CgiRequestProcess, UnusableContentLengthMeansNoBody) {
    // A negative number, a text that is no number, and a number too large for 64 bits.
    for (const char* length : {"-5", "abc", "99999999999999999999999"}) {
        InstallationTree tree;
        // The 0 only fills the place and is overwritten on the next line. The bytes "a=1" are
        // still sent on standard input, so an empty value for a shows that they were not taken as
        // a form.
        auto env = Post("application/x-www-form-urlencoded", 0);
        env["CONTENT_LENGTH"] = length;
        ProcessResult r = RunProbe(tree, env, "a=1", {"value:a"});
        EXPECT_EQ(r.exitStatus, 0) << length;
        EXPECT_EQ(r.out, "value a=[]\n") << length;
    }
}

namespace {

// A document form of that many lines as the browser posts it: the head's fields, then each line's.
std::string DocumentForm(int lines) {
    // The escapes %E9, %E3 and %BA each stand for one byte of a single-byte character set, not for
    // UTF-8. The expected texts below therefore hold the raw bytes \xE9, \xE3 and \xBA.
    std::string body = "sid=4711&aCx=12&bFmDat=1618&dhd_ent=C0042&dhd_name=Com%E9rcio+Geral%2C+Lda&"
                       "dhd_dt=2026-12-14&dhd_curr=EUR&dhd_obs=Entregar+de+manh%E3%0D%0A2.%BA+andar&aSave=1";
    for (int i = 1; i <= lines; ++i) {
        std::string n = std::to_string(i);
        // Each line adds 11 fields, one of them (dli_lot) empty. With the 9 head fields, 2000
        // lines make 22009 fields, well under the limit of 200000 that a later test checks.
        body += "&dli_rfi_" + n + "=" + std::to_string(100000 + i) + "&dli_art_" + n + "=ART-" + n +
                "&dli_descr_" + n + "=Parafuso+sextavado+M8x40+zincado+%28caixa+de+100+unidades%29+n.%BA+" + n +
                "&dli_qty_" + n + "=12.500&dli_unit_" + n + "=UN&dli_up_" + n + "=0.37500&dli_dsc_" + n +
                "=5.00&dli_tax_" + n + "=NOR&dli_whs_" + n + "=A1&dli_lot_" + n + "=&dli_sel_" + n + "=1";
    }
    return body;
}

// The baseline for the memory comparison: the same probe with no body, no fields and no questions.
long PeakOfAnEmptyRequest() {
    InstallationTree tree;
    long peak = 0;
    RunProbeMeasured(tree, Get(""), "", {}, peak);
    return peak;
}

}  // namespace

TEST(CgiRequestProcess, ALargeRealFormStillParsesInLittleMoreThanItsSize) {
    InstallationTree tree;
    std::string body = DocumentForm(2000);
    long peak = 0;
    ProcessResult r = RunProbeMeasured(tree, Post("application/x-www-form-urlencoded", body.size()), body,
                                       {"value:dhd_name", "string:dhd_obs", "value:dli_descr_1",
                                        "value:dli_qty_2000", "value:dli_lot_7", "value:aSave"},
                                       peak);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "value dhd_name=[Com\xE9rcio Geral, Lda]\nstring dhd_obs=[Entregar de manh\xE3\n2.\xBA andar] 1\n"
                     "value dli_descr_1=[Parafuso sextavado M8x40 zincado (caixa de 100 unidades) n.\xBA 1]\n"
                     "value dli_qty_2000=[12.500]\nvalue dli_lot_7=[]\nvalue aSave=[1]\n");
    // Each field costs its bytes and 16 more: well below ten times the body (sanitizers included).
    EXPECT_LT((peak - PeakOfAnEmptyRequest()) * 1024, static_cast<long>(10 * body.size()));
}

TEST(CgiRequestProcess, AFormPastItsLimitsIsAnsweredBadRequestWithinLittleMemory) {
    // Doubles the text until it is long enough, then cuts it to exactly `count` pairs of two
    // bytes. For 3 the length goes 2, 4, 8 and is cut to 6, giving "=&=&=&".
    auto emptyFields = [](size_t count) {   // "=&=&..."
        std::string body = "=&";
        while (body.size() < 2 * count) body += body;
        body.resize(2 * count);
        return body;
    };
    const std::string refused = "Status: 400 Bad Request\r\nContent-Type: text/plain\r\n\r\n";
    const std::string multipart = std::string("multipart/form-data; boundary=") + kBoundary;
    const FormPart field = {"a", "1"};
    // One MiB, far above the lowered limit of 4096 bytes, so the last case can pass only if file
    // contents are left out of the count.
    const FormPart upload = {"f", std::string(1 << 20, 'u'), "big.bin", "application/x-big"};
    struct Case {
        const char* what;
        // Limits for this case alone; an empty list keeps the defaults named in the first two
        // answers.
        Environment settings;
        std::string contentType;
        // The first body is 63 << 19 pairs, or 66060288 bytes. It breaks both the byte and the
        // field limit, and the answer names the bytes. "b=2&c=3&a=1" has exactly 3 fields and 11
        // bytes, so reaching a limit is still allowed.
        std::string body;
        std::string answer;
    } cases[] = {
        {"63 MB of empty fields", {}, "application/x-www-form-urlencoded", emptyFields(63 << 19),
         refused + "The form has more than 33554432 bytes besides its files\n"},
        {"one field past the limit", {}, "application/x-www-form-urlencoded", emptyFields(200001),
         refused + "The form has more than 200000 fields\n"},
        {"exactly as many fields and bytes as lowered limits", {{"KELM_FORM_MAX_ENTRIES", "3"},
         {"KELM_FORM_MAX_BYTES", "11"}}, "application/x-www-form-urlencoded", "b=2&c=3&a=1", "value a=[1]\n"},
        {"multipart parts past a lowered limit", {{"KELM_FORM_MAX_ENTRIES", "2"}}, multipart,
         MultipartBody({upload, field, field}, kBoundary), refused + "The form has more than 2 fields\n"},
        {"a multipart value past a lowered byte limit", {{"KELM_FORM_MAX_BYTES", "4096"}}, multipart,
         MultipartBody({upload, {"a", std::string(5000, 'v')}}, kBoundary),
         refused + "The form has more than 4096 bytes besides its files\n"},
        {"uploaded bytes do not count", {{"KELM_FORM_MAX_BYTES", "4096"}}, multipart,
         MultipartBody({field, upload}, kBoundary), "value a=[1]\n"},
    };
    for (const Case& c : cases) {
        InstallationTree tree;
        auto env = Post(c.contentType, c.body.size());
        for (const auto& [name, value] : c.settings) env[name] = value;
        long peak = 0;
        ProcessResult r = RunProbeMeasured(tree, env, c.body, {"value:a"}, peak);
        EXPECT_EQ(r.exitStatus, 0) << c.what << r.err;
        EXPECT_EQ(r.out, c.answer) << c.what;
        // A fixed ceiling of 100 MiB for the whole process, with no baseline taken off.
        EXPECT_LT(peak, 100 * 1024) << c.what;
        // Matters most where the upload comes before the part that breaks the limit: a file
        // already stored must be gone after the refusal.
        EXPECT_TRUE(tree.FilesIn(tree.Uploads()).empty()) << c.what;
    }
}
