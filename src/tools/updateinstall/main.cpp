// glimmora-update-install VERSION SIGNATURE < PACKAGE
//
// The one step of an update that runs with root's rights, through pkexec.
// The application checked the package already, but as the user, in a folder
// of the user: any process of that user can change the file after that check,
// and even while the password is asked. So nothing here trusts a file name or
// what the application found. The package comes in on standard input and is
// copied into a folder that only root can reach (mkdtemp, mode 0700); that
// copy is checked (the maker's Ed25519 signature with the key this build
// holds, then the package's name, this machine's architecture, exactly
// VERSION and newer than what is installed) and only that copy is handed to
// apt-get. The folder goes once apt-get is done.
//
// Exit statuses: UpdateInstallStatus.h.
#include "platform/UpdateInstallStatus.h"
#include "UpdateInstallSettings.h"

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Status = UpdateInstallStatus;

constexpr char kPackageName[] = "glimmora";
constexpr char kCopyName[] = "glimmora.deb";
// No release comes near this; the application refuses larger downloads too.
constexpr off_t kMaximumPackageBytes = off_t(1) << 30;
// What the package tools print for the few fields read here.
constexpr size_t kMaximumToolOutput = 64 << 10;

void complain(const std::string &text) { std::fprintf(stderr, "glimmora-update-install: %s\n", text.c_str()); }

int exitWith(Status status) { return static_cast<int>(status); }

// A release version as the feed names it: 1 to 8 dot-separated whole numbers.
bool isReleaseVersion(const std::string &version) {
  int parts = 0;
  size_t digits = 0;
  for (const char c : version) {
    if (c >= '0' && c <= '9') {
      if (++digits > 9) return false;
    } else if (c == '.' && digits > 0) {
      ++parts;
      digits = 0;
    } else {
      return false;
    }
  }
  return digits > 0 && parts < 8;
}

std::optional<std::vector<unsigned char>> fromBase64(const std::string &text, size_t size) {
  std::vector<unsigned char> bytes(size);
  size_t length = 0;
  const char *end = nullptr;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.c_str(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length != size || end != text.c_str() + text.size())
    return std::nullopt;
  return bytes;
}

std::string publicKeyText() {
  // Test builds check with the key of the test's own feed; they are never packaged.
  if (kUpdateInstallTestHooks)
    if (const char *key = std::getenv("GLIMMORA_TEST_UPDATE_PUBLIC_KEY"); key && *key) return key;
  return kUpdateInstallPublicKey;
}

// The package tools by their absolute paths. A test build takes stand-ins
// from GLIMMORA_TEST_UPDATE_TOOLS where that folder has them.
std::string tool(const char *name) {
  if (kUpdateInstallTestHooks)
    if (const char *folder = std::getenv("GLIMMORA_TEST_UPDATE_TOOLS"); folder && *folder) {
      const std::string standIn = std::string(folder) + '/' + name;
      if (::access(standIn.c_str(), X_OK) == 0) return standIn;
    }
  return std::string("/usr/bin/") + name;
}

bool writeAll(int fd, const unsigned char *data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= size_t(written);
  }
  return true;
}

struct Run {
  int status = -1;  // the exit status; -1 when it did not start or ended by a signal
  std::string output;
};

// Runs `arguments` (the program first) with nothing on its standard input and,
// with `capture`, its standard output read (bounded); waits for it.
Run run(const std::vector<std::string> &arguments, bool capture) {
  Run result;
  int pipeFds[2] = {-1, -1};
  if (capture && ::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  std::vector<char *> argv;
  for (const std::string &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    if (capture) {
      ::close(pipeFds[0]);
      ::close(pipeFds[1]);
    }
    return result;
  }
  if (child == 0) {
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0) ::_exit(127);
    if (capture && ::dup2(pipeFds[1], STDOUT_FILENO) < 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (capture) {
    ::close(pipeFds[1]);
    char buffer[4096];
    while (true) {
      const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      if (result.output.size() < kMaximumToolOutput) result.output.append(buffer, size_t(got));
    }
    ::close(pipeFds[0]);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return result;
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

std::string trimmed(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The folder only root can reach, and the copy in it; both go when this does.
class PrivateCopy {
public:
  PrivateCopy() {
    std::string base = "/tmp";
    // Test builds keep to the test's own temporary folder.
    if (kUpdateInstallTestHooks)
      if (const char *temporary = std::getenv("TMPDIR"); temporary && *temporary == '/') base = temporary;
    std::string pattern = base + "/glimmora-update-XXXXXX";
    if (::mkdtemp(pattern.data())) m_folder = pattern;
  }
  ~PrivateCopy() {
    if (m_folder.empty()) return;
    ::unlink(path().c_str());
    ::rmdir(m_folder.c_str());
  }
  PrivateCopy(const PrivateCopy &) = delete;
  PrivateCopy &operator=(const PrivateCopy &) = delete;

  [[nodiscard]] bool made() const { return !m_folder.empty(); }
  [[nodiscard]] std::string path() const { return m_folder + '/' + kCopyName; }

  // Copies standard input into the folder; never more than a release can be.
  Status copyIn() const {
    const int out = ::open(path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) return Status::unreadable;
    std::vector<unsigned char> buffer(1 << 16);
    off_t total = 0;
    Status status = Status::installed;
    while (true) {
      const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        status = Status::unreadable;
        break;
      }
      if (got == 0) break;
      total += got;
      if (total > kMaximumPackageBytes) {
        status = Status::tooLarge;
        break;
      }
      if (!writeAll(out, buffer.data(), size_t(got))) {
        status = Status::unreadable;
        break;
      }
    }
    if (::close(out) != 0 && status == Status::installed) status = Status::unreadable;
    return status;
  }

  // The copy's bytes, read rather than mapped.
  [[nodiscard]] std::optional<std::vector<unsigned char>> bytes() const {
    const int in = ::open(path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return std::nullopt;
    std::vector<unsigned char> content;
    std::vector<unsigned char> buffer(1 << 16);
    while (true) {
      const ssize_t got = ::read(in, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 || off_t(content.size()) + got > kMaximumPackageBytes) {
        ::close(in);
        return std::nullopt;
      }
      if (got == 0) break;
      content.insert(content.end(), buffer.begin(), buffer.begin() + got);
    }
    ::close(in);
    return content;
  }

private:
  std::string m_folder;
};

struct Fields {
  std::string package;
  std::string version;
  std::string architecture;
};

std::optional<Fields> readFields(const std::string &packageFile) {
  const Run dpkg = run({tool("dpkg-deb"), "--field", packageFile, "Package", "Version", "Architecture"}, true);
  if (dpkg.status != 0) return std::nullopt;
  Fields fields;
  size_t start = 0;
  while (start < dpkg.output.size()) {
    size_t end = dpkg.output.find('\n', start);
    if (end == std::string::npos) end = dpkg.output.size();
    const std::string line = dpkg.output.substr(start, end - start);
    start = end + 1;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = line.substr(0, colon);
    const std::string value = trimmed(line.substr(colon + 1));
    if (name == "Package") fields.package = value;
    else if (name == "Version") fields.version = value;
    else if (name == "Architecture") fields.architecture = value;
  }
  if (fields.package.empty() || fields.version.empty() || fields.architecture.empty()) return std::nullopt;
  return fields;
}

// The fields the copy must hold: this program, this machine, exactly the
// offered version (a Debian revision may follow it, an epoch may not), and
// newer than the installed one, so that no older signed release is put back.
Status checkFields(const Fields &fields, const std::string &expectedVersion) {
  if (fields.package != kPackageName) {
    complain("the package is " + fields.package);
    return Status::otherProgram;
  }
  const std::string machine = trimmed(run({tool("dpkg"), "--print-architecture"}, true).output);
  if (fields.architecture != "all" && (machine.empty() || fields.architecture != machine)) {
    complain("the package is built for " + fields.architecture);
    return Status::otherArchitecture;
  }
  if (fields.version.find(':') != std::string::npos) {
    complain("the package's version " + fields.version + " has an epoch");
    return Status::epoch;
  }
  const size_t dash = fields.version.rfind('-');
  if (fields.version.substr(0, dash) != expectedVersion) {
    complain("the package holds version " + fields.version + ", not " + expectedVersion);
    return Status::otherVersion;
  }
  const Run installed = run({tool("dpkg-query"), "--show", "--showformat=${Version}", kPackageName}, true);
  const std::string installedVersion = trimmed(installed.output);
  if (installed.status == 0 && !installedVersion.empty() &&
      run({tool("dpkg"), "--compare-versions", fields.version, "gt", installedVersion}, false).status != 0) {
    complain("the package is not newer than the installed " + installedVersion);
    return Status::notNewer;
  }
  return Status::installed;
}

int install(const std::string &version, const std::string &signatureText) {
  const auto publicKey = fromBase64(publicKeyText(), crypto_sign_PUBLICKEYBYTES);
  if (!publicKey) {
    complain("this build has no key to check updates with");
    return exitWith(Status::noKey);
  }
  const auto signature = fromBase64(signatureText, crypto_sign_BYTES);
  if (!isReleaseVersion(version) || !signature) {
    complain("usage: glimmora-update-install VERSION SIGNATURE < PACKAGE");
    return exitWith(Status::usage);
  }
  if (sodium_init() < 0) return exitWith(Status::unreadable);

  const PrivateCopy copy;
  if (!copy.made()) {
    complain(std::string("no private folder: ") + std::strerror(errno));
    return exitWith(Status::unreadable);
  }
  if (const Status copied = copy.copyIn(); copied != Status::installed) {
    complain("the package could not be copied");
    return exitWith(copied);
  }
  const auto content = copy.bytes();
  if (!content) return exitWith(Status::unreadable);
  if (crypto_sign_verify_detached(signature->data(), content->data(), content->size(), publicKey->data()) != 0) {
    complain("the signature does not match the package");
    return exitWith(Status::signatureMismatch);
  }
  const std::optional<Fields> fields = readFields(copy.path());
  if (!fields) {
    complain("the file is not a package");
    return exitWith(Status::notAPackage);
  }
  if (const Status checked = checkFields(*fields, version); checked != Status::installed) return exitWith(checked);

  const Run apt = run({tool("apt-get"), "install", "--yes", "--no-remove", copy.path()}, false);
  if (apt.status == 0) return exitWith(Status::installed);
  // apt-get's own status (100), unless it could be taken for one of ours or pkexec's.
  const bool own = apt.status > 0 && (apt.status < 64 || (apt.status > 74 && apt.status < 126));
  return own ? apt.status : exitWith(Status::aptFailed);
}

}  // namespace

int main(int argc, char **argv) {
  ::umask(077);
  // What runs from here finds the system's tools only, and speaks plainly.
  ::setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
  ::setenv("LC_ALL", "C", 1);
  if (argc != 3) {
    complain("usage: glimmora-update-install VERSION SIGNATURE < PACKAGE");
    return exitWith(Status::usage);
  }
  return install(argv[1], argv[2]);
}
