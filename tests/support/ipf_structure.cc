/*
 * Checks IPF source in one pass, character by character, and returns each problem as a string.
 * While scanning, checkIpfStructure keeps the current line, a stack of open paired tags, every
 * defined id and every link refid, plus flags for the table row state and for text after a
 * footnote. parseAttributes reads one tag's attributes up to its closing period and moves the
 * shared position past it. After the scan, tags still open, refids with no id and ids defined more
 * than once are reported without a line number.
 */
#include "support/ipf_structure.h"

#include <cctype>
#include <map>
#include <set>

namespace kv::test {
namespace {

// Tags that open a block closed by ":e<name>.".
const std::set<std::string> kPaired = {
    "userdoc", "dl",  "ol",  "ul",  "sl",  "parml", "table", "fn",  "lines", "cgraphic",
    "hp1",     "hp2", "hp3", "hp4", "hp5", "hp6",   "hp7",   "hp8", "hp9",   "link"};
// Tags that stand alone.
const std::set<std::string> kSingle = {"title", "docprof", "h1", "h2", "h3",   "p",
                                       "color", "artwork", "dt", "dd", "dthd", "ddhd",
                                       "row",   "c",       "li", "pt", "pd"};
// Lists and tables: the compiler ends one at a footnote inside it and drops
// the rest of the page.
const std::set<std::string> kNoFootnoteInside = {"dl", "ol", "ul", "sl", "parml", "table"};
// The names accepted between '&' and the next period, for example "&amp.".
const std::set<std::string> kSymbols = {"colon", "amp", "rbl"};

// One parsed tag. A key repeated within a tag keeps its last value, and a key without '=' gets an
// empty value.
struct Tag {
  std::string name;
  std::map<std::string, std::string> attrs;
};

// Parses the attributes of a tag from `pos` up to its closing period.
bool parseAttributes(const std::string& doc, size_t& pos, Tag& tag) {
  // Ends at the first period outside quotes, so ":link reftype=hd refid=abc." gives reftype=hd and
  // refid=abc, and pos stops just past the period.
  while (pos < doc.size() && doc[pos] != '.') {
    if (std::isspace(static_cast<unsigned char>(doc[pos]))) {
      ++pos;
      continue;
    }
    size_t start = pos;
    while (pos < doc.size() && doc[pos] != '=' && doc[pos] != '.' &&
           !std::isspace(static_cast<unsigned char>(doc[pos])))
      ++pos;
    std::string key = doc.substr(start, pos - start);
    std::string value;
    if (pos < doc.size() && doc[pos] == '=') {
      ++pos;
      // A quoted value may hold blanks and periods. Without a closing quote the tag is unreadable.
      if (pos < doc.size() && doc[pos] == '\'') {
        size_t end = doc.find('\'', pos + 1);
        if (end == std::string::npos) return false;
        value = doc.substr(pos + 1, end - pos - 1);
        pos = end + 1;
      } else {
        start = pos;
        while (pos < doc.size() && doc[pos] != '.' &&
               !std::isspace(static_cast<unsigned char>(doc[pos])))
          ++pos;
        value = doc.substr(start, pos - start);
      }
    }
    tag.attrs[key] = value;
  }
  // Running out of text before the period fails, and the caller stops scanning there.
  if (pos >= doc.size()) return false;
  ++pos;  // the period
  return true;
}

}  // namespace

std::vector<std::string> checkIpfStructure(const std::string& doc) {
  std::vector<std::string> problems;
  std::vector<std::string> open;
  std::multiset<std::string> ids;
  std::vector<std::string> refids;
  int line = 1;
  bool tableHasRow = false;
  // After a footnote the compiler takes only a heading, another footnote or
  // the document's end; anything else up to the next heading is dropped.
  bool afterFootnote = false;
  // Captures line by reference, so each message carries the line current when it is reported.
  auto where = [&] { return "line " + std::to_string(line) + ": "; };
  // Reports only the first stray item after each footnote, then clears the flag.
  auto droppedAfterFootnote = [&] {
    if (!afterFootnote) return;
    problems.push_back(where() + "text between a footnote and the next heading");
    afterFootnote = false;  // once per footnote
  };

  size_t pos = 0;
  while (pos < doc.size()) {
    const char c = doc[pos];
    // Only the character at pos is counted here; newlines inside a tag are counted after it is
    // parsed, so none is counted twice.
    if (c == '\n') ++line;
    // An unknown symbol moves on by one character only, so the text after '&' is still scanned.
    if (c == '&') {
      droppedAfterFootnote();
      size_t end = doc.find('.', pos);
      std::string sym = end == std::string::npos ? "" : doc.substr(pos + 1, end - pos - 1);
      if (!kSymbols.count(sym)) {
        problems.push_back(where() + "'&' starts no known symbol");
        ++pos;
        continue;
      }
      pos = end + 1;
      continue;
    }
    if (c != ':') {
      // Blanks and line ends after a footnote are allowed; any other character is reported.
      if (!std::isspace(static_cast<unsigned char>(c))) droppedAfterFootnote();
      ++pos;
      continue;
    }
    // The tag name is the run of letters and digits after the colon, so ":h1." gives "h1" and
    // ":efn." gives "efn".
    size_t p = pos + 1;
    while (p < doc.size() && std::isalnum(static_cast<unsigned char>(doc[p]))) ++p;
    std::string name = doc.substr(pos + 1, p - pos - 1);
    if (name.empty()) {  // a colon in running text, followed by a blank or the like
      droppedAfterFootnote();
      ++pos;
      continue;
    }
    Tag tag{name, {}};
    // Stops the whole scan; the end checks still run on what was gathered.
    if (!parseAttributes(doc, p, tag)) {
      problems.push_back(where() + "tag :" + name + " has no closing period");
      break;
    }
    for (size_t i = pos; i < p; ++i)
      if (doc[i] == '\n') ++line;
    pos = p;
    // Runs before the efn check, so ":efn." is judged by the earlier flag and only then sets it.
    if (name == "h1" || name == "h2" || name == "h3" || name == "fn" || name == "euserdoc")
      afterFootnote = false;
    else
      droppedAfterFootnote();
    if (name == "efn") afterFootnote = true;

    // A closing tag is "e" plus a paired name, for example ":edl." for "dl". On a mismatch the
    // stack is left alone, so a later correct close can still match.
    if (name.size() > 1 && name[0] == 'e' && kPaired.count(name.substr(1))) {
      const std::string opened = name.substr(1);
      if (open.empty() || open.back() != opened) {
        problems.push_back(where() + ":" + name + ". closes " +
                           (open.empty() ? std::string("nothing") : ":" + open.back() + "."));
      } else {
        open.pop_back();
      }
      continue;
    }
    // Unknown tags touch neither the stack nor the ids.
    if (!kPaired.count(name) && !kSingle.count(name)) {
      problems.push_back(where() + "unknown tag :" + name);
      continue;
    }
    if (name == "row" && (open.empty() || open.back() != "table"))
      problems.push_back(where() + ":row. outside a table");
    if (name == "c" && (open.empty() || open.back() != "table"))
      problems.push_back(where() + ":c. outside a table");
    // Read before this tag is pushed, so it describes the enclosing block.
    const bool inTable = !open.empty() && open.back() == "table";
    if (name == "table") tableHasRow = false;
    if (name == "row") tableHasRow = true;
    if (inTable && !tableHasRow && name != "row")
      problems.push_back(where() + ":" + name + ". inside a table before its first row");
    if (inTable && (name == "dl" || name == "table" || name == "cgraphic" || name == "h1" ||
                    name == "h2" || name == "h3"))
      problems.push_back(where() + ":" + name + ". inside a table");
    // Checks the whole stack, so a footnote nested deep inside a list is still caught, once per
    // enclosing list or table.
    if (name == "fn")
      for (const std::string& o : open)
        if (kNoFootnoteInside.count(o)) problems.push_back(where() + ":fn. inside :" + o + ".");
    // Ids come from any known tag and go into a multiset, so duplicates can be counted at the end.
    if (tag.attrs.count("id")) ids.insert(tag.attrs["id"]);
    if (name == "link") refids.push_back(tag.attrs["refid"]);
    if (kPaired.count(name)) open.push_back(name);
  }
  for (const std::string& o : open) problems.push_back("end: :" + o + ". never closed");
  for (const std::string& r : refids)
    if (!ids.count(r)) problems.push_back("link to undefined id " + r);
  // Each distinct id is visited once, so a duplicate is reported a single time with its count.
  for (const std::string& id : std::set<std::string>(ids.begin(), ids.end()))
    if (ids.count(id) > 1)
      problems.push_back("id " + id + " defined " + std::to_string(ids.count(id)) + " times");
  return problems;
}

}  // namespace kv::test
