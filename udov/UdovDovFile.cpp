// The .dov configuration file of the udov model: line-oriented text, one value per line as
// "keyword [index ...] value". See docs/udov-format.md. The library links nothing of the
// program, so it has its own small write-through-a-temporary-file helper here.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "UdovModel.h"

namespace udov {

namespace {

// Version 2 ends with the end line; version 1 files, which have none, still read.
constexpr int kFormatVersion = 2;
// Keyword of the closing line: Serialise writes it last, and ParseDov requires it from version 2
// on.
constexpr const char* kEndLine = "end";
constexpr const char* kMagic = "UDOV";
// Longer lines fail the read.
constexpr size_t kMaxLine = 4096;

std::string Num(int32_t v) { return std::to_string(v); }
std::string Num(uint32_t v) { return std::to_string(v); }

// One line of a value at `indices`.
std::string ValueLine(ConfigData& c, const ParamDef& def, std::initializer_list<int32_t> idx) {
  // Empty when the indices do not resolve to a place, so such a value is left out of the file
  // rather than failing the write.
  std::vector<int32_t> indices(idx);
  Slot slot;
  if (ResolveSlot(c, def, static_cast<int>(indices.size()), indices.data(), slot) != UDOV_OK)
    return "";
  // Keyword, each index, then the value. A text value is written as it stands, blanks included,
  // and ApplyLine reads it back as the rest of the line.
  std::string line = def.key;
  for (int32_t i : indices) line += " " + Num(i);
  switch (slot.type) {
    case UDOV_TYPE_REAL:
      line += " " + FloatText(*static_cast<float*>(slot.place));
      break;
    case UDOV_TYPE_INTEGER:
      line += " " + Num(*static_cast<int32_t*>(slot.place));
      break;
    case UDOV_TYPE_UNSIGNED:
      line += " " + Num(*static_cast<uint32_t*>(slot.place));
      break;
    case UDOV_TYPE_TEXT:
      line += " " + *static_cast<std::string*>(slot.place);
      break;
  }
  return line + "\n";
}

// Parameters named Spare are written only when they hold a non-zero value.
bool IsSpare(const ParamDef& def) { return std::strcmp(def.name, "Spare") == 0; }

// Vehicle parameter index of a class 3 id (ids 5 and 26 hold the speed classes and the entry
// lane distribution).
int VehicleParamOfId(int id) { return id - 2 - (id > 5 ? 1 : 0) - (id > 26 ? 1 : 0); }

// Writes the header and then each parameter class in turn: class 1 values, the link count and each
// link, the vehicle type count and each type, the driver type count and each type, class 5, class
// 6, and finally the end line.
std::string Serialise(const ConfigData& source) {
  ConfigData c = source;  // ResolveSlot hands out writable places
  std::string out;
  out += std::string(kMagic) + " " + Num(kFormatVersion) + "\n";
  out +=
      "# udov model configuration: IDM car following, ACC for ICC vehicles, MOBIL lane "
      "changes\n";
  for (const ParamDef* def : ConfigParams()) {
    // general is indexed from id 2, so id 2 reads general[0].
    if (def->cls == 1 && (!IsSpare(*def) || c.general[def->id - 2] != 0))
      out += ValueLine(c, *def, {});
  }
  // Each count line comes before the lines it counts, because the reader checks indices against
  // counts it has already read.
  out += "\n" + ValueLine(c, *FindParam(2, 1), {});
  for (int q = 1; q <= c.links; q++) {
    const LinkData& link = c.link[q - 1];
    out += "# link " + Num(q) + "\n";
    for (const ParamDef* def : ConfigParams()) {
      if (def->cls != 2 || def->id == 1) continue;
      if (def->id == 9) {
        // Lane values are written at the lane number plus the link's lane offset: two lanes with
        // offset 1 give indices 2 and 3.
        for (int l = 1; l <= link.lanes; l++) out += ValueLine(c, *def, {q, l + link.laneOffset});
      } else if (def->id == 10) {
        for (int l = 1; l <= link.lanes; l++) out += ValueLine(c, *def, {q, l});
      } else if (def->id == 24) {
        for (int d = 1; d <= link.detectors; d++) out += ValueLine(c, *def, {q, d});
      } else {
        out += ValueLine(c, *def, {q});
      }
    }
  }
  out += "\n" + ValueLine(c, *FindParam(3, 1), {});
  for (int t = 1; t <= c.vehicleTypes; t++) {
    out += "# vehicle type " + Num(t) + "\n";
    for (const ParamDef* def : ConfigParams()) {
      if (def->cls != 3 || def->id == 1) continue;
      if (def->id == 5) {
        // No more speed classes than kSubSlots are written, whatever the count says.
        for (int k = 1; k <= c.speedClasses[t - 1] && k <= kSubSlots; k++)
          out += ValueLine(c, *def, {t, k});
      } else if (def->id == 26) {
        for (int k = 1; k <= kDistParams; k++) out += ValueLine(c, *def, {t, k});
      } else if (!IsSpare(*def) || c.vehicle[t - 1][VehicleParamOfId(def->id)] != 0) {
        out += ValueLine(c, *def, {t});
      }
    }
  }
  out += "\n" + ValueLine(c, *FindParam(4, 1), {});
  for (int t = 1; t <= c.driverTypes; t++) {
    out += "# driver type " + Num(t) + "\n";
    for (const ParamDef* def : ConfigParams())
      if (def->cls == 4 && def->id != 1 && (!IsSpare(*def) || c.driver[t - 1][def->id - 2] != 0))
        out += ValueLine(c, *def, {t});
  }
  out += "\n";
  for (const ParamDef* def : ConfigParams()) {
    if (def->cls != 5) continue;
    if (def->id == 4) {
      // One value for each pair of vehicle type and driver type.
      for (int v = 1; v <= c.vehicleTypes; v++)
        for (int d = 1; d <= c.driverTypes; d++) out += ValueLine(c, *def, {v, d});
    } else {
      out += ValueLine(c, *def, {});
    }
  }
  out += "\n";
  for (const ParamDef* def : ConfigParams())
    if (def->cls == 6) out += ValueLine(c, *def, {});
  // A file cut short lacks it: the reader refuses such a file instead of reading half of it.
  out += std::string(kEndLine) + "\n";
  return out;
}

// Accepts only a whole base-10 token. An out-of-range number (errno set) or trailing characters
// such as "12a" fail.
bool ParseInt(const std::string& token, long long& value) {
  if (token.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(token.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

// Also rejects infinity and NaN, which strtof would otherwise return as valid values.
bool ParseReal(const std::string& token, float& value) {
  if (token.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtof(token.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(value);
}

// Turns a StoreValue code into the error text. For a bad numeric value, the text names the
// parameter's range.
std::string Describe(int code, const ParamDef& def) {
  char range[96];
  switch (code) {
    case UDOV_BAD_INDEX:
      return "index out of range (the count line must come before it)";
    case UDOV_BAD_VALUE:
      if (def.type == UDOV_TYPE_TEXT) return "bad text";
      std::snprintf(range, sizeof range, "value out of range (%g .. %g)",
                    static_cast<double>(def.minimum), static_cast<double>(def.maximum));
      return range;
  }
  return "not accepted";
}

// Applies one line; empty result when accepted, else the reason.
std::string ApplyLine(ConfigData& c, const std::string& line) {
  // Reads the keyword, then exactly the number of indices its parameter takes, each within plus or
  // minus one million, then the value.
  std::istringstream in(line);
  std::string key;
  in >> key;
  const ParamDef* def = FindParamByKey(key);
  if (!def) return "unknown keyword \"" + key + "\"";
  std::vector<int32_t> indices;
  for (int i = 0; i < def->indices; i++) {
    std::string token;
    long long index = 0;
    if (!(in >> token))
      return "\"" + key + "\" needs " + Num(def->indices) + " index(es) and a value";
    if (!ParseInt(token, index) || index < -1000000 || index > 1000000)
      return "bad index \"" + token + "\"";
    indices.push_back(static_cast<int32_t>(index));
  }
  if (def->type == UDOV_TYPE_TEXT) {
    // The rest of the line after one blank, blanks included.
    std::string rest;
    std::getline(in, rest);
    // Only one separating blank is dropped, so a value preceded by two blanks keeps one of them.
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    int code = StoreValue(c, *def, static_cast<int>(indices.size()), indices.data(), rest.c_str());
    return code == UDOV_OK ? "" : Describe(code, *def);
  }
  std::string token, extra;
  if (!(in >> token)) return "\"" + key + "\" needs a value";
  // A numeric value must be the last token on the line.
  if (in >> extra) return "unexpected \"" + extra + "\" after the value";
  int code = UDOV_OK;
  if (def->type == UDOV_TYPE_REAL) {
    float value = 0;
    if (!ParseReal(token, value)) return "bad number \"" + token + "\"";
    code = StoreValue(c, *def, static_cast<int>(indices.size()), indices.data(), &value);
  } else {
    long long whole = 0;
    if (!ParseInt(token, whole)) return "bad whole number \"" + token + "\"";
    // The road's own checks, worded as the program words them.
    if (def->cls == 2 && def->id == 1 && (whole < def->minimum || whole > def->maximum))
      return "bad number of links (" + std::to_string(whole) + ")";
    if (def->cls == 2 && def->id == 3 && (whole < def->minimum || whole > def->maximum))
      return "Link " + Num(indices[0]) + ": bad length (" + std::to_string(whole) + ")";
    if (def->type == UDOV_TYPE_INTEGER) {
      // The range is checked before narrowing, so a large number is refused rather than wrapped.
      if (whole < INT32_MIN || whole > INT32_MAX) return Describe(UDOV_BAD_VALUE, *def);
      int32_t value = static_cast<int32_t>(whole);
      code = StoreValue(c, *def, static_cast<int>(indices.size()), indices.data(), &value);
    } else {
      // Negative numbers are refused for unsigned values.
      if (whole < 0 || whole > UINT32_MAX) return Describe(UDOV_BAD_VALUE, *def);
      uint32_t value = static_cast<uint32_t>(whole);
      code = StoreValue(c, *def, static_cast<int>(indices.size()), indices.data(), &value);
    }
  }
  return code == UDOV_OK ? "" : Describe(code, *def);
}

}  // namespace

namespace {

// Every detector lies within its link (its offset from the link's end at most the link's
// length) and strictly inside the road, and no two stand at one place; the line of the first
// that does not, or 0.
int BadDetector(const ConfigData& c, const std::vector<std::vector<int>>& lines, std::string& why) {
  // Positions are measured from the road's start: end is the summed length through the current
  // link, so a detector sits at end - offset. With links of 100 and 200, offset 50 on link 2 lies
  // at 250. Offset 0 there lies at 300, the road's end, and is refused.
  std::vector<uint64_t> positions;
  uint64_t total = 0;
  for (int q = 0; q < c.links; q++) total += c.link[q].length;
  uint64_t end = 0;
  for (int q = 0; q < c.links; q++) {
    const LinkData& link = c.link[q];
    end += link.length;
    for (int k = 0; k < link.detectors && k < kMaxDetectors; k++) {
      const uint32_t offset = link.detectorOffset[k];
      // offset >= end puts the detector at or before the road's start.
      const bool bad =
          offset > link.length || offset >= end || end - offset >= total ||
          std::find(positions.begin(), positions.end(), end - offset) != positions.end();
      if (bad) {
        why = "Link " + Num(q + 1) + ": bad detector " + Num(k + 1);
        // The line recorded for this detector in ParseDov, so the error points at the line that
        // placed it.
        return lines[q][k];
      }
      positions.push_back(end - offset);
    }
  }
  return 0;
}

}  // namespace

bool ParseDov(std::istream& in, const std::string& name, ConfigData& result, std::string& error,
              std::string* warning) {
  // Reads into a fresh configuration and copies it to result only at the end, so a failed read
  // leaves result as it was.
  ConfigData c;
  std::string line;
  int number = 0;
  long long version = 0;
  bool ended = false;
  // The line that placed each detector (its offset, else its link's count).
  std::vector<std::vector<int>> detectorLines(kMaxLinks, std::vector<int>(kMaxDetectors, 0));
  // Every error names the file and the line number, in the form name(line): why.
  auto fail = [&](const std::string& why) {
    error = name + "(" + Num(number) + "): " + why;
    return false;
  };
  const std::string notUdov =
      "not a udov configuration file (first line must be \"UDOV " + Num(kFormatVersion) + "\")";
  while (std::getline(in, line)) {
    number++;
    // A trailing carriage return is dropped so that files with CRLF line endings read. Any other
    // carriage return is refused below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLine) return fail("line longer than 4096 characters");
    if (line.find('\0') != std::string::npos || line.find('\r') != std::string::npos)
      return fail("bad character in line");
    size_t first = line.find_first_not_of(" \t");
    // Blank and comment lines are skipped everywhere, even after the end line.
    if (first == std::string::npos || line[first] == '#') continue;
    if (ended) return fail("text after the end line");
    // The first line that is not blank or a comment must be the header.
    if (version == 0) {
      std::istringstream head(line);
      std::string magic, text, extra;
      head >> magic >> text;
      long long v = 0;
      if (magic != kMagic || !ParseInt(text, v) || (head >> extra)) return fail(notUdov);
      if (v < 1 || v > kFormatVersion)
        return fail("format version " + text + " is not supported (this library reads 1 and " +
                    Num(kFormatVersion) + ")");
      version = v;
      continue;
    }
    const std::string content = line.substr(first);
    // The end line is the keyword alone, with blanks around it allowed. Version 1 has no end line,
    // so there "end" goes to ApplyLine like any other keyword.
    if (version >= 2 && content.find_last_not_of(" \t") + 1 == std::strlen(kEndLine) &&
        content.compare(0, std::strlen(kEndLine), kEndLine) == 0) {
      ended = true;
      continue;
    }
    // The first refused line stops the read.
    std::string why = ApplyLine(c, content);
    if (!why.empty()) return fail(why);
    std::istringstream fields(content);
    std::string key;
    long long q = 0, k = 0;
    fields >> key;
    // The line is already accepted, so it is read again only to record which line placed each
    // detector. A count line marks every detector of its link, and an offset line then marks its
    // own.
    if (key == "detectors" && (fields >> q) && q >= 1 && q <= kMaxLinks)
      for (int& at : detectorLines[q - 1]) at = number;
    if (key == "detectoroffset" && (fields >> q >> k) && q >= 1 && q <= kMaxLinks && k >= 1 &&
        k <= kMaxDetectors)
      detectorLines[q - 1][k - 1] = number;
  }
  if (in.bad()) return fail("read error");
  if (version == 0) {
    number = 1;
    return fail(notUdov);
  }
  if (version >= 2 && !ended) {
    // Reported one past the last line read.
    number++;
    return fail("the file ends before its end line \"" + std::string(kEndLine) +
                "\": it was cut short");
  }
  std::string why;
  // Detector placement is checked only after the whole file is read, since it needs every link's
  // length and offsets.
  if (int at = BadDetector(c, detectorLines, why)) {
    number = at;
    return fail(why);
  }
  // Only version 1 files, which have no end line, raise this warning, and only when the caller
  // passes a place for it.
  if (version < 2 && warning)
    *warning = name + ": format version " + Num(static_cast<int32_t>(version)) +
               " has no end line, so a file cut short cannot be told from a whole one; it is "
               "saved in version " +
               Num(kFormatVersion);
  result = c;
  return true;
}

std::string SerialiseDov(const ConfigData& config) { return Serialise(config); }

bool Model::ReadFile(const std::string& fileName, std::string& error) {
  struct stat info;
  // Only an existing path that is not a regular file is refused here; a missing path fails to open
  // below.
  if (stat(fileName.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    error = fileName + ": not a regular file";
    return false;
  }
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    error = fileName + ": cannot open: " + std::strerror(errno);
    return false;
  }
  ConfigData read;
  std::string warning;
  if (!ParseDov(in, fileName, read, error, &warning)) return false;
  // The model's configuration is replaced only after the whole file has parsed.
  config_ = read;
  // The warning goes out with severity 3 through the model's messages.
  if (!warning.empty()) Report(3, warning, false);
  size_t slash = fileName.rfind('/');
  // The folder is the part before the last slash, or empty for a bare name.
  folder_ = slash == std::string::npos ? std::string() : fileName.substr(0, slash);
  ConfigChanged();
  return true;
}

// Writes `text` to `fileName` through a temporary file in the same folder that is renamed into
// place, so a crash or a full disk never leaves a half-written file; a name that is not a
// regular file is not replaced.
bool WriteWholeFile(const std::string& fileName, const std::string& text, std::string& error) {
  struct stat info;
  // lstat is used so a symbolic link is itself refused rather than followed and replaced.
  if (lstat(fileName.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    error = fileName + ": not a regular file, not replaced";
    return false;
  }
  // mkstemp replaces the six X's with a unique suffix. The file stays in the same folder, which
  // keeps the rename below within one file system.
  std::string temp = fileName + ".XXXXXX";
  std::vector<char> pattern(temp.begin(), temp.end());
  pattern.push_back('\0');
  int fd = mkstemp(pattern.data());
  if (fd < 0) {
    error = fileName + ": cannot create a temporary file: " + std::strerror(errno);
    return false;
  }
  temp = pattern.data();
  // umask can only be read by setting it, so it is set and then restored. fchmod then gives the
  // file the mode a plain create would, since mkstemp creates it with mode 0600.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    // An interrupted write is retried, while a write of zero bytes counts as failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = fileName + ": cannot write: " + std::strerror(errno);
      close(fd);
      unlink(temp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // fsync puts the data on disk before the rename makes it the file's content.
  if (fsync(fd) != 0 || close(fd) != 0) {
    error = fileName + ": cannot write: " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  // rename replaces the old file in one step. On any failure the temporary file is removed and the
  // old file stays.
  if (rename(temp.c_str(), fileName.c_str()) != 0) {
    error = fileName + ": cannot replace: " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  return true;
}

bool Model::WriteFile(const std::string& fileName, std::string& error) const {
  // The whole text is built before anything is written.
  return WriteWholeFile(fileName, Serialise(config_), error);
}

}  // namespace udov
