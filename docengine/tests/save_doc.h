// Documents through their life as the screens and the point of sale drive them: a new temporary copy
// made with the engine's own operations and stored, then saved, modified, cancelled; and a child
// process that saves on connections of its own, for the crash and concurrency tests.
#pragma once

#include "process_doc.h"
#include "signed_with.h"

#include "discounts.h"
#include "docsignature.h"
#include "systables.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine_test {

// A child process that runs `work` with a database object of its own, made after the fork: the
// parent's connections stay the parent's (the child never touches them and leaves with _exit). The
// child writes lines to the parent: first its connection id, then whatever the work tells (Tell).
// It exits 0 when the work answered true.
class SaveChild {
public:
    explicit SaveChild(const std::function<bool()>& work)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            s_out = fds[1];
            auto* own = new CMyDB();   // lives until the process ends
            SetDatabase(own);
            std::string id;
            if (!own->OpenDatabase() || !own->Open("SELECT CONNECTION_ID()") || !own->Fetch())
                _exit(2);
            id = own->GetColValue(1);
            own->Close();
            Tell(id);
            _exit(work() ? 0 : 1);
        }
        close(fds[1]);
        m_fd = m_pid > 0 ? fds[0] : -1;
        if (m_pid > 0)
            m_connection = Line();
    }
    ~SaveChild()
    {
        Kill();
        if (m_fd >= 0)
            close(m_fd);
    }
    SaveChild(const SaveChild&) = delete;
    SaveChild& operator=(const SaveChild&) = delete;

    // In the child: one line for the parent.
    static void Tell(const std::string& line)
    {
        const std::string text = line + "\n";
        (void)!write(s_out, text.data(), text.size());
    }

    bool Started() const { return !m_connection.empty(); }
    const std::string& Connection() const { return m_connection; }
    // The next line the child wrote; "" when it ended first.
    std::string Line()
    {
        std::string line;
        char c;
        while (m_fd >= 0 && read(m_fd, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    // Waits up to `ms` milliseconds for the child to write or end; true when it did.
    bool Stirred(int ms)
    {
        pollfd watch{m_fd, POLLIN, 0};
        return poll(&watch, 1, ms) > 0;
    }
    void Kill()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        Wait();
    }
    // Its exit status once it ended (-1 when it did not exit by itself).
    int Wait()
    {
        if (m_pid <= 0)
            return m_status;
        int status = 0;
        if (waitpid(m_pid, &status, 0) == m_pid)
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_pid = 0;
        return m_status;
    }

private:
    static inline int s_out = -1;
    pid_t m_pid = -1;
    int m_fd = -1;
    int m_status = -1;
    std::string m_connection;
};

class SaveTest : public ProcessTest {
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        Create(CEntityFile(nullptr, etSalesRep));
        Create(CSysRelations());   // the recently used documents
        Create(CItemPrice());      // what a line's price and discount are read from
        for (EntTypeEnum side : {etCustomer, etSupplier})
            Create(CDscItem(nullptr, side));
        ClearErrors();
    }

    // A new temporary document of `series` for the side's party from W1, one line of A1 per quantity
    // at 10, totalled and stored as the screens store it. Answers the copy's record number (0 when
    // a step failed).
    unsigned long NewCopy(unsigned long series, const std::vector<const char*>& quantities,
                          EntTypeEnum side = etCustomer)
    {
        WorkDoc doc(side);
        doc.NewDoc();
        const bool made = doc.SetDocStatusAndSeries(0, series, 0, nullptr) &&
                          doc.SetDocEntity(side == etSupplier ? m_world.supplier : m_world.customer);
        EXPECT_TRUE(made) << Errors();
        doc.Head().Set("dhd_loc", m_world.warehouse1);
        for (const char* quantity : quantities)
            EXPECT_TRUE(doc.AddLine('P', m_world.article, nullptr, "", CDecimal(quantity), CDecimal(10), CDecimal(),
                                    CDecimal(), false))
                << Errors();
        EXPECT_TRUE(doc.Totalize() && doc.StoreDoc(CKelmDoc::editTemporary, false)) << Errors();
        return made ? doc.GetRFI() : 0;
    }
    // Loads the copy as the screens do (as being modified, in case it copies a stored document),
    // totals it and saves it final.
    static bool SaveFinal(WorkDoc& doc, unsigned long copy)
    {
        doc.SetModifying(true);
        return doc.LoadTemporary(copy) && doc.Totalize() && doc.SaveDocumentFinal();
    }
    bool SaveFinal(unsigned long copy, EntTypeEnum side = etCustomer)
    {
        WorkDoc doc(side);
        return SaveFinal(doc, copy);
    }
    // Loads stored document `id` and makes its working copy; answers the copy's record number.
    unsigned long Modify(unsigned long id, EntTypeEnum side = etCustomer)
    {
        WorkDoc doc(side);
        EXPECT_TRUE(doc.LoadObject(id) && doc.ModifyDoc()) << Errors();
        return doc.GetRFI();
    }

    // The series row: next number (without leading blanks) and last document.
    std::string SeriesRow(unsigned long series)
    {
        return One("SELECT CONCAT(TRIM(ser_sqno), '|', IFNULL(ser_last_dhd, 0)) FROM doc_series WHERE rfi=" +
                   Id(series));
    }
    // A header: dhd_s_tmp and the number without leading blanks; "<none>" when it is gone.
    std::string Head(unsigned long id, char side = 'c')
    {
        return One(std::string("SELECT CONCAT(dhd_s_tmp, ' ', TRIM(dhd_sqno)) FROM doc_") + side + "_dhd WHERE rfi=" +
                   Id(id));
    }
    // A1's stock: in all and in W1.
    std::string Stock()
    {
        return One("SELECT CONCAT(CAST(kit_stock AS DOUBLE), ' ', (SELECT CAST(kwi_stock AS DOUBLE) FROM stk_wh_stt "
                   "WHERE kwi_kit=stk_item.rfi AND kwi_kwh=" + Id(m_world.warehouse1) + ")) FROM stk_item WHERE rfi=" +
                   Id(m_world.article));
    }
    // Every table but the action log, which saves write on a connection of their own.
    std::string Snapshot() { return Tables("sys_log"); }

    // Waits, a few milliseconds at a time and at most about ten seconds, until `condition` holds;
    // gives up early when the child ends.
    bool Eventually(SaveChild& child, const std::function<bool()>& condition)
    {
        for (int round = 0; round < 5000; ++round) {
            if (condition())
                return true;
            if (child.Stirred(2) && child.Line().empty())
                return condition();
        }
        return false;
    }
    // Whether the child's connection is running a locking read of `table`, which only a lock held
    // elsewhere keeps running.
    bool WaitsForLock(SaveChild& child, const std::string& table)
    {
        return Eventually(child, [&] {
            return One("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=" + child.Connection() +
                       " AND COMMAND='Query' AND INFO LIKE '%" + table + "%FOR UPDATE%'") == "1";
        });
    }
    // Waits until the server has dropped the connection of a child that was killed, and with it rolled
    // its transaction back. (A statement waiting for a lock notices the loss of its client only once
    // it has the lock.)
    void Forgotten(SaveChild& child)
    {
        bool gone = false;
        for (int round = 0; round < 5000 && !gone; ++round) {
            gone = One("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=" + child.Connection()) == "0";
            if (!gone)
                poll(nullptr, 0, 2);
        }
        EXPECT_TRUE(gone);
    }

    // Whether the stored signature of document `id` is the signing key's over the text its stored
    // header and `previousSignature` give.
    bool SignatureVerifies(unsigned long id, const std::string& previousSignature)
    {
        auto header = NewHeader("");
        CDocHead head(nullptr, etCustomer);
        if (!head.RowLoad(id))
            return false;
        head.GetData(*header);
        CDecimal total;
        if (!CDocSignature::SignedTotal(*header, total))
            return false;
        const std::string message = CDocSignature::SignedMessage(*header, total, previousSignature.c_str());
        const std::string signature = One("SELECT dsg_sign FROM doc_c_dsg WHERE dsg_dhd=" + Id(id));
        return SignedWith(m_world.signingKey, message, signature);
    }
};

}  // namespace engine_test
