// The option file and the connection pieces of the MySQL client programs.

#include "clientoptions.h"

#include "errors.h"
#include "mydb.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tells whether a value holds a character that the option file's line format cannot carry.
bool HoldsLineBreakOrNul(const std::string& value)
{
    // The explicit length 3 keeps the NUL in the search set; without it the string would end
    // before that character.
    return value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// write may take only part of the text, so the loop goes on from the first unwritten byte. An
// interrupted call is repeated; any other error, or a call that writes nothing, ends with false.
bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// The file holds the password, so it goes with the object, also when a caller returns early.
ClientOptionFile::~ClientOptionFile() { Remove(); }

// Puts the value between double quotes with a backslash before each quote and backslash: a"b\c
// becomes "a\"b\\c".
std::string ClientOptionFile::QuotedValue(const std::string& value)
{
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

bool ClientOptionFile::Create(const CQuorinDB& database)
{
    return Create(database.GetDBUser() ? database.GetDBUser() : "", database.GetDBUserPW() ? database.GetDBUserPW() : "");
}

bool ClientOptionFile::Create(const std::string& user, const std::string& password)
{
    // One object owns at most one file, so an earlier one is deleted before its path is replaced.
    Remove();
    // The file's format ends a value at the line's end: such a value cannot be passed at all.
    if (HoldsLineBreakOrNul(user) || HoldsLineBreakOrNul(password)) {
        TrackError(errInvalidInput, "%s", "The database user or password holds a line break and cannot be passed to "
                                        "the client programs");
        return false;
    }
    const std::string directory = DirPath(dirTemp);
    std::random_device random;
    int fd = -1;
    std::string path;
    // Only a name that already exists leads to another try, at most 16 in all; a missing
    // directory, for example, ends the loop at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        path = directory + "/dbopt-" + std::to_string(getpid()) + "-" + std::to_string(random()) + ".cnf";
        // O_EXCL refuses an existing file or link, the mode lets only the owner read the password,
        // and O_CLOEXEC keeps the descriptor out of programs started meanwhile.
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        TrackError(errSystem, "Operating System Error %d - %s (%s)", errno, strerror(errno), directory.c_str());
        return false;
    }
    // Set before the writing, so that Remove finds the file when the writing fails.
    m_path = path;
    const std::string text = "[client]\nuser=" + QuotedValue(user) + "\npassword=" + QuotedValue(password) + "\n";
    const bool written = WriteAll(fd, text);
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        TrackError(errSystem, "Operating System Error %d - %s (%s)", writeError, strerror(writeError), m_path.c_str());
        Remove();
        return false;
    }
    return true;
}

// The MySQL programs accept this option only in first place, hence the blank at its end for the
// arguments that follow. Without a file the result is empty.
std::string ClientOptionFile::FirstArgument() const
{
    return m_path.empty() ? "" : "--defaults-extra-file=\"" + m_path + "\" ";
}

// May be called repeatedly: the cleared path makes a second call do nothing.
void ClientOptionFile::Remove()
{
    if (!m_path.empty()) unlink(m_path.c_str());
    m_path.clear();
}

// Each piece starts with a blank, so the result can be appended directly to other arguments;
// settings that are missing or empty add nothing.
std::string ClientConnectionPieces()
{
    std::string pieces;
    const char* host = GetSysConfig("KELM_DB_HOST");
    if (host && *host) pieces += std::string(" -h ") + host;
    const char* port = GetSysConfig("KELM_DB_PORT");
    if (port && *port) pieces += std::string(" -P ") + port;
    return pieces;
}

std::string MySQLClientProgram(const char* name)
{
    std::string program = std::string(GetMySQLDir()) + "/bin/" + (name ? name : "");
    CheckFileName(program.data(), true);
    return program;
}
