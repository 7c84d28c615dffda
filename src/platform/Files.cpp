#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

std::string Files::dataDir;
std::string Files::userDir;

// Temporary files of the atomic writer are the target's name, this mark and six letters.
static const char kTempMark[] = ".tmp-";
static const char kLockName[] = "instance.lock";

static std::string WithSlash(std::string s) {
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

void Files::LocateDataDir(const char* argv0) {
  std::error_code ec;
  std::vector<fs::path> candidates;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  if (!exe.empty()) {
    candidates.push_back(exe.parent_path() / "data");
    candidates.push_back(exe.parent_path().parent_path() / "data");
    candidates.push_back(exe.parent_path().parent_path() / "share" / "nestbox" / "data");
  }
#ifdef NESTBOX_DATA_DIR
  candidates.push_back(NESTBOX_DATA_DIR);
#endif
  for (auto& c : candidates) {
    if (fs::exists(c / "puzzle_data", ec) || fs::exists(c / "puzzle_data.txt", ec)) {
      dataDir = WithSlash(c.string());
      return;
    }
  }
#ifdef NESTBOX_DATA_DIR
  dataDir = WithSlash(NESTBOX_DATA_DIR);
#else
  dataDir = "data/";
#endif
}

bool Files::ReadResource(const std::string& name, std::string& out) {
  if (name.find("..") != std::string::npos) return false;
  if (ReadText(dataDir + name, out)) return true;
  return ReadText(dataDir + name + ".txt", out);
}

bool Files::ResourceExists(const std::string& name) {
  if (name.find("..") != std::string::npos) return false;
  std::error_code ec;
  return fs::is_regular_file(dataDir + name, ec) || fs::is_regular_file(dataDir + name + ".txt", ec);
}

bool Files::ReadText(const std::string& path, std::string& out) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  // A byte-order mark is part of the encoding, not of the text.
  if (out.size() >= 3 && (unsigned char)out[0] == 0xEF && (unsigned char)out[1] == 0xBB &&
      (unsigned char)out[2] == 0xBF)
    out.erase(0, 3);
  return true;
}

Files::ReadResult Files::ReadTextAtMost(const std::string& path, size_t maxBytes, std::string& out) {
  out.clear();
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return ReadResult::Unreadable;
  uintmax_t size = fs::file_size(path, ec);
  if (ec) return ReadResult::Unreadable;
  if (size > maxBytes) return ReadResult::TooLarge;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadResult::Unreadable;
  out.reserve((size_t)size);
  char buf[64 * 1024];
  while (in) {
    in.read(buf, sizeof buf);
    out.append(buf, (size_t)in.gcount());
    if (out.size() > maxBytes) {
      out.clear();
      out.shrink_to_fit();
      return ReadResult::TooLarge;
    }
  }
  if (in.bad()) {
    out.clear();
    return ReadResult::Unreadable;
  }
  if (out.size() >= 3 && (unsigned char)out[0] == 0xEF && (unsigned char)out[1] == 0xBB &&
      (unsigned char)out[2] == 0xBF)
    out.erase(0, 3);
  return ReadResult::Read;
}

// The permission bits a new file gets from this process's umask (a temporary file is made
// private first and given them before it is renamed into place).
static mode_t NewFileMode() {
  static const mode_t mode = [] {
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("Umask:", 0) == 0) {
        mask = (mode_t)std::strtoul(line.c_str() + 6, nullptr, 8);
        break;
      }
    return (mode_t)(0666 & ~mask);
  }();
  return mode;
}

static std::string Reason(int err) { return std::strerror(err); }

bool Files::WriteTextAtomic(const std::string& path, const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // A temporary name of this write alone, made new and exclusive: an old file, folder or
  // link of any name is never opened, followed or truncated, and two writers never share
  // one.
  // A name near the length limit is shortened for its temporary file.
  std::string base = target.filename().string();
  constexpr size_t maxName = 255, suffix = sizeof kTempMark - 1 + 6;
  if (base.size() + suffix > maxName) base.resize(maxName - suffix);
  std::string tmpl = (target.has_parent_path() ? target.parent_path().string() + "/" : std::string()) + base +
                     kTempMark + "XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return fail(Reason(errno));
  const std::string tmp(name.data());
  auto abandon = [&](int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return fail(Reason(err));
  };
  ::fchmod(fd, NewFileMode());
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;  // a signal is not a failed write
    if (n <= 0) return abandon(n < 0 ? errno : ENOSPC);
    done += (size_t)n;
  }
  if (::fsync(fd) != 0) return abandon(errno);
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon(errno);
  if (std::rename(tmp.c_str(), path.c_str()) != 0) return abandon(errno);
  // Make the rename itself durable.
  std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool Files::IsTempName(const std::string& name) {
  size_t at = name.rfind(kTempMark);
  if (at == std::string::npos || at == 0) return false;
  return name.size() - at - std::strlen(kTempMark) == 6;
}

namespace {

int lockFd = -1;
std::string lockedDir;

// The temporary files a killed writer left in the folder. Only run while this process holds
// the folder's lock, when no other writer can be half-way through one.
void SweepTempFiles(const std::string& dir) {
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec) || it->is_symlink(fec)) continue;
    if (Files::IsTempName(it->path().filename().string())) fs::remove(it->path(), fec);
  }
}

}  // namespace

Files::LockResult Files::LockUserDir(const std::string& dir, std::string* holder) {
  if (lockFd >= 0 && lockedDir == dir) return LockResult::Held;
  UnlockUserDir();
  if (dir.empty()) return LockResult::Unavailable;
  const std::string path = Join(dir, kLockName);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return LockResult::Unavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    if (holder) {
      char buf[32] = {};
      ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
      std::string text(buf, n > 0 ? (size_t)n : 0);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      *holder = text;
    }
    ::close(fd);
    return err == EWOULDBLOCK ? LockResult::InUse : LockResult::Unavailable;
  }
  // Whoever finds the folder in use can say which process holds it.
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    ssize_t ignored = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)ignored;
  }
  lockFd = fd;
  lockedDir = dir;
  SweepTempFiles(dir);
  return LockResult::Held;
}

void Files::UnlockUserDir() {
  if (lockFd < 0) return;
  ::close(lockFd);  // closing the only descriptor releases the lock
  lockFd = -1;
  lockedDir.clear();
}

bool Files::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Files::IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool Files::MakeDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

bool Files::Delete(const std::string& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

bool Files::Rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

std::vector<std::string> Files::List(const std::string& dir) {
  // Straight from the folder's entries (a folder of tens of thousands of levels is listed
  // every second while the browser is open): one stat only where the entry leaves the type
  // unsaid or names a link, which counts as what it leads to.
  std::vector<std::string> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  int dfd = ::dirfd(d);
  while (dirent* e = ::readdir(d)) {
    const char* name = e->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    bool isdir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st {};
      isdir = ::fstatat(dfd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    out.emplace_back(name);
    if (isdir) out.back() += '/';
  }
  ::closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

std::string Files::Join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (a.back() == '/') return a + b;
  return a + "/" + b;
}

namespace {

// The temporary folders this process made, removed when it exits (normally, through
// std::exit, or by returning from main after an error).
struct TempDirs {
  std::vector<std::string> dirs;
  pid_t owner = ::getpid();  // a forked child that exits leaves its parent's folders alone
  ~TempDirs() {
    if (::getpid() != owner) return;
    for (const std::string& dir : dirs) {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  }
};

TempDirs& MadeTempDirs() {
  static TempDirs made;
  return made;
}

}  // namespace

std::string Files::MakeTempUserDir() {
  TempDirs& made = MadeTempDirs();  // constructed first, so destroyed after any later static
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) return "";
  std::string name = (base / "nestbox-XXXXXX").string();
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return "";
  std::string dir(buf.data());
  made.dirs.push_back(dir);
  return dir + "/";
}
