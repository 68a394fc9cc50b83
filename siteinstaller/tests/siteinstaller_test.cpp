// The site installer against a real lighttpd whose main configuration includes the site folder:
// an installed site answers from its CGI programs and its files, a removed one is gone after a
// restart, and refused names and directories write nothing.
#include "siteinstaller.h"

#include "test_directory.h"
#include "test_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// lighttpd on a listening socket this test made and hands over (socket activation): a request
// waits in the socket's queue until the server takes it, so no start needs to be waited for, and
// the port stays the same across restarts.
class Lighttpd {
public:
    Lighttpd()
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener >= 0 && bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(m_listener, 16) == 0 &&
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~Lighttpd()
    {
        Stop();
        if (m_listener >= 0)
            close(m_listener);
    }
    Lighttpd(const Lighttpd&) = delete;
    Lighttpd& operator=(const Lighttpd&) = delete;

    unsigned short Port() const { return m_port; }

    // Starts the server with that main configuration (after a Stop, again on the same socket). It
    // runs until Stop, or until this test process ends: a shell waits on the end of its input.
    bool Start(std::string configuration)
    {
        // lighttpd takes a passed socket only when LISTEN_PID names it: the inner shell's own
        // number, which exec hands on to lighttpd.
        std::string script = "sh -c 'LISTEN_PID=$$ LISTEN_FDS=1 exec /usr/sbin/lighttpd -D -f \"$1\"' sh \"$1\" & "
                             "read -r line; kill $!; wait $!";
        std::string shell = "/bin/sh", option = "-c", name = "sh";
        char* argv[] = {shell.data(), option.data(), script.data(), name.data(), configuration.data(), nullptr};
        char path[] = "PATH=/usr/bin:/bin";
        char* envp[] = {path, nullptr};
        int input[2];
        if (pipe2(input, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, m_listener, 3);
        bool started = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv, envp) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        m_input = input[1];
        if (!started) {
            m_pid = 0;
            Stop();
        }
        return started;
    }
    void Stop()
    {
        if (m_input >= 0)
            close(m_input);
        m_input = -1;
        if (m_pid == 0)
            return;
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
    }

private:
    int m_listener = -1;
    int m_input = -1;   // the shell's standard input
    unsigned short m_port = 0;
    pid_t m_pid = 0;
};

struct Reply {
    std::string code;
    std::string body;
};

Reply Get(unsigned short port, const std::string& path)
{
    ProcessOutput got = RunProcess({"/usr/bin/curl",
                                    {"-s", "--max-time", "20", "-w", "\n%{http_code}",
                                     "http://127.0.0.1:" + std::to_string(port) + path},
                                    {}});
    std::size_t last = got.out.rfind('\n');
    if (last == std::string::npos)
        return {"none", got.err};
    return {got.out.substr(last + 1), got.out.substr(0, last)};
}

class SiteInstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.Ok());
        for (const char* folder : {"conf.d", "www", "shop/cgi-bin", "elsewhere"})
            m_folder.MakeFolders(folder);
        m_folder.WriteExecutable("shop/cgi-bin/echo.cgi",
                                 "#!/bin/sh\nprintf 'Content-Type: text/plain\\r\\n\\r\\nanswered by the CGI\\n'\n");
        m_folder.WriteFile("shop/page.txt", "a static file\n");
        setenv("KELM_LIGHTTPD_CONF_DIR", Conf().c_str(), 1);
    }
    void TearDown() override { unsetenv("KELM_LIGHTTPD_CONF_DIR"); }

    std::string Conf() const { return m_folder / "conf.d"; }
    std::string Shop() const { return m_folder / "shop"; }

    // The main configuration of a server that serves nothing of its own but the sites.
    std::string MainConfiguration(unsigned short port) const
    {
        m_folder.WriteFile("lighttpd.conf", "server.modules = ( \"mod_alias\", \"mod_cgi\" )\n"
                                            "server.systemd-socket-activation = \"enable\"\n"
                                            "server.bind = \"127.0.0.1\"\n"
                                            "server.port = " + std::to_string(port) + "\n"
                                            "server.document-root = \"" + m_folder / "www" + "\"\n"
                                            "server.errorlog = \"" + m_folder / "error.log" + "\"\n"
                                            "mimetype.assign = ( \".txt\" => \"text/plain\" )\n"
                                            "static-file.exclude-extensions = ( \".cgi\" )\n"
                                            "include \"" + Conf() + "/*.conf\"\n");
        return m_folder / "lighttpd.conf";
    }

    TempFolder m_folder{"kelm-site"};
};

TEST_F(SiteInstallerTest, AnInstalledSiteIsServedUntilRemovedAndTheServerRestarted)
{
    ASSERT_EQ(0, InstallWebsite("shop", (Shop() + "/").c_str()));
    EXPECT_EQ(std::vector<std::string>{"kelm-site-shop.conf"}, NamesIn(Conf()));

    Lighttpd web;
    ASSERT_NE(0, web.Port());
    const std::string configuration = MainConfiguration(web.Port());
    ProcessOutput check = RunProcess({"/usr/sbin/lighttpd", {"-tt", "-f", configuration}, {}});
    ASSERT_TRUE(check.Succeeded()) << check.err << check.out;
    ASSERT_TRUE(web.Start(configuration));
    Reply program = Get(web.Port(), "/shop/cgi-bin/echo.cgi");
    EXPECT_EQ("200", program.code);
    EXPECT_EQ("answered by the CGI\n", program.body);
    Reply file = Get(web.Port(), "/shop/page.txt");
    EXPECT_EQ("200", file.code);
    EXPECT_EQ("a static file\n", file.body);

    EXPECT_EQ(0, RemoveWebsite("shop"));
    EXPECT_TRUE(NamesIn(Conf()).empty());
    web.Stop();
    ASSERT_TRUE(web.Start(configuration));
    EXPECT_EQ("404", Get(web.Port(), "/shop/cgi-bin/echo.cgi").code);
    EXPECT_EQ("404", Get(web.Port(), "/shop/page.txt").code);

    EXPECT_EQ(-ENOENT, RemoveWebsite("shop"));
}

TEST_F(SiteInstallerTest, RefusedNamesAndDirectoriesWriteNothing)
{
    m_folder.MakeFolders("we\"ird");
    m_folder.MakeFolders("back\\slash");
    m_folder.WriteFile("a-file", "");
    m_folder.WriteFile("conf.d/kelm-site-kept.conf", "# another site\n");
    struct Case {
        const char* name;
        std::string directory;
    };
    const Case cases[] = {
        {"../x", Shop()},
        {"a b", Shop()},
        {"", Shop()},
        {nullptr, Shop()},
        {"x\ny", Shop()},
        {"shop", "shop"},                                  // relative
        {"shop", m_folder / "missing"},
        {"shop", m_folder / "a-file"},                     // not a directory
        {"shop", m_folder / "we\"ird"},
        {"shop", m_folder / "back\\slash"},
        {"shop", ""},
        {"a234567890123456789012345678901234567890123456789012345678901234x", Shop()},   // 65 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name ? c.name : "(null)") + " " + c.directory);
        EXPECT_EQ(-98, InstallWebsite(c.name, c.directory.c_str()));
        EXPECT_EQ(std::vector<std::string>{"kelm-site-kept.conf"}, NamesIn(Conf()));
    }
    // a name that would reach out of the folder removes nothing either
    for (const char* name : {"../kelm-site-kept", "../", "", "kept/../kept"})
        EXPECT_EQ(-98, RemoveWebsite(name)) << name;
    EXPECT_EQ(std::vector<std::string>{"kelm-site-kept.conf"}, NamesIn(Conf()));
    EXPECT_EQ("# another site\n", m_folder.ReadFile("conf.d/kelm-site-kept.conf"));
}

TEST_F(SiteInstallerTest, AFolderThatCannotBeOpenedGivesItsErrorNumber)
{
    setenv("KELM_LIGHTTPD_CONF_DIR", (m_folder / "no-such-folder").c_str(), 1);
    EXPECT_EQ(-ENOENT, InstallWebsite("shop", Shop().c_str()));
    EXPECT_EQ(-ENOENT, RemoveWebsite("shop"));
    unsetenv("KELM_LIGHTTPD_CONF_DIR");
    EXPECT_EQ(-ENOENT, InstallWebsite("shop", Shop().c_str()));
}

TEST_F(SiteInstallerTest, InstallingAFilterChangesNothing)
{
    m_folder.WriteFile("conf.d/kelm-site-kept.conf", "# another site\n");
    const char* paths[] = {"/usr/lib/filters/quorin.so", "quorin.dll", "", nullptr};
    for (const char* path : paths)
        EXPECT_EQ(-2, InstallFilter(path));
    EXPECT_EQ(std::vector<std::string>{"kelm-site-kept.conf"}, NamesIn(Conf()));
    EXPECT_EQ("# another site\n", m_folder.ReadFile("conf.d/kelm-site-kept.conf"));
}

}  // namespace
