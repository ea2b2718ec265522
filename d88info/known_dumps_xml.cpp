// The lists read through expat: the form of every build but the web's.
#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "common/shown_path.h"
#include "d88info/known_dumps.h"
#include "platform/file_io.h"
#include "platform/folder.h"
#include "platform/folder_walk.h"

namespace {

// The entries a list leaves out that are named one by one; the rest are
// counted.
constexpr int kNamedProblems = 3;

// Takes exactly two digits a byte, in either case, and refuses any other length. After a false
// return, out may be partly written.
bool readHex(const char* text, std::uint8_t* out, std::size_t count) {
  if (std::strlen(text) != 2 * count) return false;
  for (std::size_t i = 0; i < 2 * count; ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    // The first digit of a pair sets the high half and clears the low one, the second fills it in:
    // "ea" gives 0xe0, then 0xea.
    out[i / 2] = static_cast<std::uint8_t>(i % 2 == 0 ? digit << 4 : out[i / 2] | digit);
  }
  return true;
}

// Decimal, or hexadecimal after "0x" (as software lists give some sizes).
bool readSize(const char* text, std::int64_t& out) {
  const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const int base = hex ? 16 : 10;
  const char* digits = hex ? text + 2 : text;
  // Refuses an empty text and a bare "0x", which would otherwise pass as 0.
  if (*digits == '\0') return false;
  std::int64_t value = 0;
  for (const char* c = digits; *c != '\0'; ++c) {
    int digit = -1;
    if (*c >= '0' && *c <= '9') digit = *c - '0';
    if (hex && *c >= 'a' && *c <= 'f') digit = *c - 'a' + 10;
    if (hex && *c >= 'A' && *c <= 'F') digit = *c - 'A' + 10;
    // Tested before the multiplication, since signed overflow is undefined. A sign or a space is
    // no digit and is refused here too. "0x3C0" goes 3, 60, 960.
    if (digit < 0 || value > (INT64_MAX - digit) / base) return false;
    value = value * base + digit;
  }
  out = value;
  return true;
}

// expat passes names and values by turns, ended by a null. A null result means the attribute is
// absent, which differs from one that is present but empty.
const char* attribute(const XML_Char** attributes, const char* name) {
  for (int i = 0; attributes[i] != nullptr; i += 2) {
    if (std::strcmp(attributes[i], name) == 0) return attributes[i + 1];
  }
  return nullptr;
}

// Hashes that are absent stay zero in both entries, so comparing them does no harm. An entry that
// adds a SHA-1 to the same CRC32 counts as different.
bool sameHashes(const KnownDump& a, const KnownDump& b) {
  return a.size == b.size && a.hasCrc32 == b.hasCrc32 && a.crc32 == b.crc32 &&
         a.hasSha1 == b.hasSha1 && std::memcmp(a.sha1, b.sha1, kSha1Size) == 0;
}

// Only A to Z are folded, so the result does not depend on the locale: "LIST.XML" is a list.
bool isListName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string extension = name.substr(name.size() - 4);
  std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return extension == ".xml" || extension == ".dat";
}

}  // namespace

// Reads one list file into its KnownDumps as expat hands it the elements.
class ListReader {
 public:
  ListReader(KnownDumps& into, const std::string& path, std::vector<std::string>& warnings)
      : into(into), shown(shownPath(path)), warnings(warnings) {
    // The file's stem is the list's name until the XML gives one. Entries keep the index, not the
    // text, so a name found later holds for all of them.
    listIndex = addName(stemOf(path));
    firstDump = into.dumps.size();
  }

  // expat calls plain functions, so these static ones get the reader back from the pointer given
  // to XML_SetUserData.
  static void start(void* self, const XML_Char* name, const XML_Char** attributes) {
    static_cast<ListReader*>(self)->startElement(name, attributes);
  }
  static void end(void* self, const XML_Char* name) {
    static_cast<ListReader*>(self)->endElement(name);
  }
  static void text(void* self, const XML_Char* text, int length) {
    auto& reader = *static_cast<ListReader*>(self);
    // expat may hand over one element's text in several pieces, none of them ended by a null, so
    // the pieces are appended by length.
    if (reader.inHeaderName) reader.headerName.append(text, static_cast<std::size_t>(length));
  }

  void setParser(XML_Parser given) { parser = given; }

  // The problems past those named, and a list with nothing of use.
  void finish() {
    if (problems > kNamedProblems) {
      int more = problems - kNamedProblems;
      warnings.push_back(shown + ": " + std::to_string(more) +
                         (more == 1 ? " more entry not used" : " more entries not used"));
    }
    // Counts this file's entries only, as earlier lists have put theirs in the same vector.
    if (into.dumps.size() == firstDump) {
      warnings.push_back(shown +
                         ": no entry with a name, a size and a CRC32 or SHA-1: nothing of it used");
    }
  }

 private:
  static std::string stemOf(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // Only the last extension goes, "a.b.xml" giving "a.b"; a name that merely begins with a dot,
    // such as ".dat", is kept whole.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
  }

  std::uint32_t addName(const std::string& name) {
    into.names.push_back(name);
    return static_cast<std::uint32_t>(into.names.size() - 1);
  }

  void startElement(const char* name, const XML_Char** attributes) {
    if (std::strcmp(name, "softwarelist") == 0) {
      const char* listName = attribute(attributes, "name");
      if (listName != nullptr && *listName != '\0') into.names[listIndex] = listName;
    } else if (std::strcmp(name, "header") == 0) {
      inHeader = true;
    } else if (inHeader && std::strcmp(name, "name") == 0) {
      inHeaderName = true;
      headerName.clear();
    } else if (std::strcmp(name, "game") == 0 || std::strcmp(name, "machine") == 0 ||
               std::strcmp(name, "software") == 0) {
      const char* gameName = attribute(attributes, "name");
      gameText = gameName != nullptr ? gameName : "";
      gameIndex = addName(gameText);
      // Places are counted anew in each game.
      position = 0;
    } else if (std::strcmp(name, "rom") == 0) {
      addRom(attributes);
    }
  }

  void endElement(const char* name) {
    if (inHeaderName && std::strcmp(name, "name") == 0) {
      inHeaderName = false;
      if (!headerName.empty()) into.names[listIndex] = headerName;
    } else if (std::strcmp(name, "header") == 0) {
      inHeader = false;
    }
  }

  void problem(const std::string& rom, const std::string& reason) {
    // Counted even when not named, since finish() works out "more entries" from the total.
    if (++problems > kNamedProblems) return;
    const std::string line = std::to_string(XML_GetCurrentLineNumber(parser));
    const std::string game = gameText.empty() ? "a game without a name" : shownPath(gameText);
    warnings.push_back(shown + ": line " + line + ": " + game + ": " +
                       (rom.empty() ? "a file without a name" : shownPath(rom)) + " " + reason +
                       ", not used");
  }

  void addRom(const XML_Char** attributes) {
    // Counted before any check, so an entry left out still takes its place and those after it keep
    // their true disk numbers.
    ++position;
    const char* romName = attribute(attributes, "name");
    const char* size = attribute(attributes, "size");
    const char* crc = attribute(attributes, "crc");
    const char* sha1 = attribute(attributes, "sha1");
    const std::string rom = romName != nullptr ? romName : "";
    KnownDump dump;
    std::uint8_t crcBytes[4] = {};
    if (rom.empty()) return problem(rom, "in the list");
    if (size == nullptr) return problem(rom, "has no size");
    if (!readSize(size, dump.size)) return problem(rom, "has a size that is no number");
    if (crc == nullptr && sha1 == nullptr) return problem(rom, "has no CRC32 or SHA-1");
    if (crc != nullptr) {
      if (!readHex(crc, crcBytes, sizeof crcBytes))
        return problem(rom, "has a CRC32 that is no hex number");
      dump.hasCrc32 = true;
      // The first two digits are the highest byte. That byte is widened first because, as an int,
      // one of 0x80 or more shifted by 24 would not fit.
      dump.crc32 = static_cast<std::uint32_t>(crcBytes[0]) << 24 | crcBytes[1] << 16 |
                   crcBytes[2] << 8 | crcBytes[3];
    }
    if (sha1 != nullptr) {
      if (!readHex(sha1, dump.sha1, kSha1Size))
        return problem(rom, "has a SHA-1 that is no hex number");
      dump.hasSha1 = true;
    }
    // The null between them keeps "ab" with "c" apart from "a" with "bc"; XML text cannot contain
    // one. The game's name is used rather than its index, so two elements of the same name count
    // as one game here.
    const std::string key = gameText + '\0' + rom;
    const auto earlier = seen.find(key);
    if (earlier != seen.end()) {
      // The earlier entry stays in either case; an exact repeat is dropped silently.
      if (!sameHashes(into.dumps[earlier->second.index], dump)) {
        problem(rom, "listed again with other hashes (first at line " +
                         std::to_string(earlier->second.line) + ")");
      }
      return;
    }
    dump.list = listIndex;
    dump.game = gameIndex;
    dump.rom = addName(rom);
    dump.position = position;
    // Taken before the push_back, so size() is the index the new entry gets. An index stays valid
    // when the vector grows, unlike a pointer.
    seen.emplace(key, Seen{into.dumps.size(), XML_GetCurrentLineNumber(parser)});
    into.dumps.push_back(dump);
  }

  struct Seen {
    // cppcheck-suppress unusedStructMember
    std::size_t index;
    XML_Size line;
  };

  KnownDumps& into;
  const std::string shown;
  std::vector<std::string>& warnings;
  XML_Parser parser = nullptr;
  std::uint32_t listIndex = 0;
  std::size_t firstDump = 0;
  std::uint32_t gameIndex = 0;
  std::string gameText;
  int position = 0;
  bool inHeader = false;
  bool inHeaderName = false;
  std::string headerName;
  int problems = 0;
  // Belongs to one reader, hence one file: the same entry in two lists is kept twice.
  std::unordered_map<std::string, Seen> seen;
};

bool KnownDumps::load(const std::string& path, std::vector<std::string>& warnings,
                      std::string& error) {
  // A file named directly is read whatever its extension; only a folder's files are chosen by
  // theirs.
  if (!isFolderPath(path)) return loadFile(path, warnings, error);
  std::vector<FolderEntry> entries;
  const int failed = listFolder(path, entries);
  if (failed != 0) {
    error = "cannot read the lists in " + shownPath(path) + ": " + std::strerror(failed);
    return false;
  }
  bool any = false;
  for (const FolderEntry& entry : entries) {
    if (entry.kind != EntryKind::kFile || !isListName(entry.name)) continue;
    any = true;
    // The first list that fails ends the load, with that file's error.
    if (!loadFile(joinPath(path, entry.name), warnings, error)) return false;
  }
  if (!any) error = "no .xml or .dat list in " + shownPath(path);
  return any;
}

bool KnownDumps::loadFile(const std::string& path, std::vector<std::string>& warnings,
                          std::string& error) {
  std::FILE* file = openFile(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open the list " + shownPath(path) + ": " + std::strerror(errno);
    return false;
  }
  ListReader reader(*this, path, warnings);
  XML_Parser parser = XML_ParserCreate(nullptr);
  reader.setParser(parser);
  XML_SetUserData(parser, &reader);
  XML_SetElementHandler(parser, ListReader::start, ListReader::end);
  XML_SetCharacterDataHandler(parser, ListReader::text);
  bool parsed = true;
  bool readFailed = false;
  // expat scans a token cut by a chunk's end again with each further
  // chunk: chunks that grow with what was read (to 16 MiB) keep a long
  // attribute from costing the square of its length.
  int chunk = 1 << 16;
  for (bool last = false; parsed && !last;) {
    void* buffer = XML_GetBuffer(parser, chunk);
    const std::size_t got = buffer != nullptr ? std::fread(buffer, 1, chunk, file) : 0;
    // Looked at before parsing, so that a failed read is not reported as XML that breaks off.
    readFailed = std::ferror(file) != 0;
    // A short read marks the end. A file of exactly 65536 bytes fills the first chunk, and a
    // second read of 0 bytes then tells expat that the document is over.
    last = got < static_cast<std::size_t>(chunk);
    parsed = !readFailed && XML_ParseBuffer(parser, static_cast<int>(got), last) == XML_STATUS_OK;
    chunk = std::min(chunk * 2, 1 << 24);
  }
  if (readFailed) {
    error = "cannot read the list " + shownPath(path) + ": " + std::strerror(errno);
  } else if (!parsed) {
    // expat counts columns from 0, hence the 1 added: for a mismatched "</softwarelist>" at a
    // line's start it points at the name, 2, shown as column 3.
    error = "cannot read the list " + shownPath(path) + ": line " +
            std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
            std::to_string(XML_GetCurrentColumnNumber(parser) + 1) + ": " +
            XML_ErrorString(XML_GetErrorCode(parser));
  } else {
    reader.finish();
  }
  // Freed only now, as the messages above still ask the parser for the line, the column and the
  // error.
  XML_ParserFree(parser);
  std::fclose(file);
  return parsed;
}
