#include "datetool/datetool.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "model/date_text.h"

namespace kv::datetool {

using platform::Console;
using platform::CountryInfo;
using platform::FileInfo;
using platform::FoundFile;
using platform::Host;

namespace {

constexpr const char* kHelpLines[] = {
    "QUENDRIL - date display and optional reset utility\n\n",
    "Syntax:  QUENDRIL  filespec [/s] [/q]\n\n",
    "   filespec   OS/2 file specification\n",
    "              (wildcards allowed, 8x3 filenames assumed)\n",
    "     -s       Set Creationdate to LastWritedate\n",
    "     -q       Quiet: do not display filenames and date\n\n",
    "NOTE: The Creationdate of files that are in use by another\n",
    "      OS/2 process cannot be changed. These are left unchanged.\n",
    "      Files reached through a symbolic link are never changed.\n",
    "\n",
    "Exit codes: 0 done, 1 this help, 2 no file matches a filespec,\n",
    "            7 the Creationdate of a file could not be set.\n",
    "\n",
};

// Exit codes besides 0 and 1 (help screen).
constexpr int kExitNoMatch = 2;
constexpr int kExitNotChanged = 7;

// Width of the name column; a longer name stands on a line of its own.
constexpr size_t kNameWidth = 13;

struct Options {
  std::vector<std::string> specs;
  bool setMode = false;
  bool quiet = false;
  bool help = false;
  bool version = false;
};

// A later argument that the shell produced from a wildcard, or a host path,
// is a file specification, never an option.
bool isFileSpec(Host& host, const std::string& arg) {
  return arg.find('/', 1) != std::string::npos || host.exists(arg);
}

Options parseArguments(Host& host, int argc, const char* const* argv) {
  Options opt;
  if (argc < 2) {
    opt.help = true;
    return opt;
  }
  // The host's habits: --version anywhere, --help in place of the file
  // specification (unless a file of that name is meant).
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--version" && !host.exists(argv[i])) {
      opt.version = true;
      return opt;
    }
  }
  if (std::string(argv[1]) == "--help" && !host.exists(argv[1])) {
    opt.help = true;
    return opt;
  }
  opt.specs.emplace_back(argv[1]);
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (isFileSpec(host, arg)) {
      opt.specs.push_back(arg);
      continue;
    }
    if (arg.empty() || (arg[0] != '/' && arg[0] != '-')) continue;
    const char c = arg.size() > 1 ? arg[1] : '\0';
    if (c == 'S' || c == 's') {
      opt.setMode = true;
    } else if (c == 'Q' || c == 'q') {
      opt.quiet = true;
    } else {
      opt.help = true;
      return opt;
    }
  }
  return opt;
}

void showHelp(Console& out) {
  for (const char* line : kHelpLines) out.write(line);
}

// Set mode for one file: open it denying all sharing, read its information,
// store the last-write date and time as the creation date and time. A failed
// open leaves nothing to work on, so the change fails with the same code.
// Returns the information to show: as changed on success, else the dates the
// file still has; `changed` tells which.
FileInfo changeFile(Host& host, Console& out, const std::string& path, const FileInfo& found,
                    bool& changed) {
  changed = false;
  std::unique_ptr<platform::HostLock> lock;
  int rc = path.size() > kMaxPathLength ? platform::kRcNameTooLong : host.lockExclusive(path, lock);
  if (rc != platform::kRcOk) {
    out.printf("DosOpen for %s failed: rc=%u\n", path.c_str(), static_cast<unsigned>(rc));
  }
  FileInfo shown = found;
  if (rc == platform::kRcOk) {
    FileInfo info;
    rc = host.fileInfo(path, info);
    if (rc == platform::kRcOk) {
      shown = info;
      rc = host.setCreationTime(path, info.writeDate, info.writeTime);
      if (rc == platform::kRcOk) {
        shown.creationDate = info.writeDate;
        shown.creationTime = info.writeTime;
        changed = true;
      }
    }
  }
  if (rc != platform::kRcOk) {
    out.printf("DosSetFileInfo for %s failed: rc=%u\n", path.c_str(), static_cast<unsigned>(rc));
  }
  return shown;
}

// What the walk over all specifications came to.
struct Outcome {
  bool unmatched = false;   // some specification matched no file
  bool notChanged = false;  // set mode left some file unchanged
};

// A file in the download directory may be a link planted by an uploader:
// following it would change a file anywhere the running user may write, so
// set mode leaves every symbolic link alone, after showing its line.
bool refuseLink(Host& host, Console& out, Console& err, const std::string& path,
                const FoundFile& f) {
  bool link = false;
  if (host.isSymbolicLink(path, link) != platform::kRcOk || !link) return false;
  out.write(fileLine(f.name, f.info, host.country()));
  out.flush();
  err.write("\tnot changed: symbolic link\n");
  err.flush();
  return true;
}

void processSpec(Host& host, Console& out, Console& err, const Options& opt,
                 const std::string& spec, Outcome& outcome) {
  std::vector<FoundFile> found;
  // A specification that does not fit the search buffer finds nothing.
  if (spec.size() > kMaxPathLength || host.findFiles(spec, found) != platform::kRcOk) {
    out.flush();
    err.printf("No file matches %s\n", spec.c_str());
    err.flush();
    outcome.unmatched = true;
    return;
  }
  const std::string dir = directoryPart(spec);
  for (const FoundFile& f : found) {
    if (opt.setMode) {
      const std::string path = dir + f.name;
      if (refuseLink(host, out, err, path, f)) {
        outcome.notChanged = true;
        continue;
      }
      bool changed = false;
      const FileInfo shown = changeFile(host, out, path, f.info, changed);
      if (!changed) outcome.notChanged = true;
      out.write(fileLine(f.name, shown, host.country()));
    } else if (!opt.quiet) {
      out.write(fileLine(f.name, f.info, host.country()));
    }
  }
}

}  // namespace

std::string directoryPart(const std::string& spec) {
  size_t cut = spec.find_last_of("\\/");
  if (cut == std::string::npos) cut = spec.find_last_of(':');
  return cut == std::string::npos ? std::string() : spec.substr(0, cut + 1);
}

std::string fileLine(const std::string& name, const FileInfo& info, const CountryInfo& country) {
  auto date = [&](uint16_t d) { return dateText(country, d, YearForm::kSince1900); };
  auto time = [&](uint16_t t) { return timeText(country, t, TimeForm::kSeconds); };
  // A name shown on the console: bytes below 20h as '?', never as codes.
  std::string head = platform::consoleName(name);
  if (head.size() > kNameWidth)
    head += "\n" + std::string(kNameWidth, ' ');
  else
    head.resize(kNameWidth, ' ');
  return head + "  C:" + date(info.creationDate) + " " + time(info.creationTime) +
         "  A:" + date(info.accessDate) + " " + time(info.accessTime) +
         "  W:" + date(info.writeDate) + " " + time(info.writeTime) + "\n";
}

int runQuendril(Host& host, Console& out, Console& err, int argc, const char* const* argv) {
  const Options opt = parseArguments(host, argc, argv);
  if (opt.version) {
    out.write("QUENDRIL 5.9q\n");
    out.flush();
    return 0;
  }
  if (opt.help) {
    showHelp(out);
    out.flush();
    return 1;
  }
  Outcome outcome;
  for (const std::string& spec : opt.specs) processSpec(host, out, err, opt, spec, outcome);
  out.flush();
  if (outcome.notChanged) return kExitNotChanged;
  return outcome.unmatched ? kExitNoMatch : 0;
}

}  // namespace kv::datetool
