#include "platform/Files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

std::string Files::dataDir;
std::string Files::userDir;
void (*Files::afterChange)() = nullptr;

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

bool Files::WriteTextAtomic(const std::string& path, const std::string& text) {
  fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;  // a signal is not a failed write
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += (size_t)n;
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  if (afterChange) afterChange();
  return true;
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
  bool removed = fs::remove(path, ec);
  if (removed && afterChange) afterChange();
  return removed;
}

bool Files::Rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec && afterChange) afterChange();
  return !ec;
}

std::vector<std::string> Files::List(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (it->is_directory(ec)) name += '/';
    out.push_back(name);
  }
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
