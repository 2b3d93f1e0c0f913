/*
 * Loads the accounts of an ENiGMA½ user database into memory and hands them out as UserRecords by
 * number. Reading finds the two tables through the schema, collects the accounts in rising id
 * order, then attaches each property row to its account by id. All handles and locations share one
 * string, and the accounts keep offsets into it because it may move while it grows. Records must
 * then be asked for in rising number order, since a cursor advances with each account found; their
 * texts stay valid only until the next read.
 */
#include "lister/userfile/enigma_base.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/cp437.h"
#include "lister/numbers/wrapping.h"

namespace kstn::userfile {

namespace {

using sqlite::Value;

// Folds A to Z only and ignores the locale, which is enough for SQL keywords and these column
// names.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameWord(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal takes its length from a alone and would read
  // past a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerAscii(x) == lowerAscii(y);
         });
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The words of one column definition, a quoted name ("id", `id`, [id])
// without its quotes.
std::vector<std::string_view> wordsOf(std::string_view definition) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < definition.size()) {
    if (isSpace(definition[at])) {
      ++at;
      continue;
    }
    const char open = definition[at];
    // A bracket is the only opening mark that closes with a different character.
    const char close = open == '[' ? ']' : open;
    if (open == '"' || open == '`' || open == '[') {
      const std::size_t end = definition.find(close, at + 1);
      // A quote that never closes ends the scan, and the words found before it are still returned.
      if (end == std::string_view::npos) return words;
      words.push_back(definition.substr(at + 1, end - at - 1));
      at = end + 1;
      continue;
    }
    std::size_t end = at;
    while (end < definition.size() && !isSpace(definition[end]) && definition[end] != '(') ++end;
    // A parenthesis where a word should start becomes a word of its own; without this step the
    // position would not move and the loop would never end. "VARCHAR(20)" gives "VARCHAR", "(" and
    // "20)".
    if (end == at) end = at + 1;
    words.push_back(definition.substr(at, end - at));
    at = end;
  }
  return words;
}

// The column definitions of a CREATE TABLE statement: what stands between
// its outer parentheses, split at the commas outside parentheses and
// quotes; table constraints (UNIQUE(...), PRIMARY KEY(...), ...) left out.
std::vector<std::vector<std::string_view>> columnsOf(std::string_view sql) {
  std::vector<std::vector<std::string_view>> columns;
  const std::size_t open = sql.find('(');
  // The last parenthesis is the one that matches the first; searching forward would stop at an
  // inner one such as that of DECIMAL(10,2).
  const std::size_t close = sql.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return columns;
  }
  const std::string_view body = sql.substr(open + 1, close - open - 1);
  std::size_t start = 0;
  int depth = 0;
  char quote = 0;
  // Runs one step past the end, where a comma is supplied, so the last definition is closed by the
  // same branch as the others.
  for (std::size_t at = 0; at <= body.size(); ++at) {
    const char c = at < body.size() ? body[at] : ',';
    if (quote != 0) {
      if (c == quote) quote = 0;
      // Inside quotes commas and parentheses mean nothing, but the supplied comma at the end is
      // let through even if a quote is still open.
      if (at < body.size()) continue;
    }
    if (c == '\'' || c == '"' || c == '`') {
      quote = c;
    } else if (c == '[') {
      quote = ']';
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      std::vector<std::string_view> words = wordsOf(body.substr(start, at - start));
      start = at + 1;
      // Skipping empty pieces guarantees that every entry returned has at least one word, which
      // the table checks rely on when they read element 0.
      if (words.empty()) continue;
      constexpr std::string_view kConstraints[] = {"constraint", "primary", "unique", "check",
                                                   "foreign"};
      // Only the first word decides, so "id INTEGER PRIMARY KEY" stays a column while "PRIMARY
      // KEY(id)" is left out.
      const bool constraint =
          std::any_of(std::begin(kConstraints), std::end(kConstraints),
                      [&](std::string_view k) { return sameWord(words[0], k); });
      if (!constraint) columns.push_back(std::move(words));
    }
  }
  return columns;
}

bool hasWords(const std::vector<std::string_view>& words, std::string_view first,
              std::string_view second) {
  // Written as i + 1 < size() because size() - 1 would wrap for an empty list.
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (sameWord(words[i], first) && sameWord(words[i + 1], second)) return true;
  }
  return false;
}

// ENiGMA½'s own tables: user (id INTEGER PRIMARY KEY, user_name, ...) and
// user_property (user_id, prop_name, prop_value, ...), their columns first
// in this order; later columns are let be.
bool isUserTable(std::string_view sql) {
  // The order matters because rows are later read by index. INTEGER PRIMARY KEY is what makes
  // SQLite use id as the rowid, and read() takes each account's id from the rowid.
  const auto columns = columnsOf(sql);
  return columns.size() >= 2 && sameWord(columns[0][0], "id") && columns[0].size() >= 2 &&
         sameWord(columns[0][1], "integer") && hasWords(columns[0], "primary", "key") &&
         sameWord(columns[1][0], "user_name");
}

bool isPropertyTable(std::string_view sql) {
  const auto columns = columnsOf(sql);
  return columns.size() >= 3 && sameWord(columns[0][0], "user_id") &&
         sameWord(columns[1][0], "prop_name") && sameWord(columns[2][0], "prop_value");
}

const Value* column(std::span<const Value> columns, std::size_t index) {
  // A row can hold fewer values than its table has columns, for instance after a column was added,
  // so an index past the end reads as NULL.
  static const Value kNull;
  return index < columns.size() ? &columns[index] : &kNull;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A count as ENiGMA½ keeps it: decimal text ('123', or '123.0' as rows
// written with numbers bound as reals hold it; empty is 0), or an SQLite
// integer or whole real, never negative and within 64 bits.
std::optional<uint64_t> countOf(const Value& value) {
  switch (value.kind) {
    case Value::Kind::null:
      return 0;
    case Value::Kind::integer:
      if (value.integer < 0) return std::nullopt;
      return static_cast<uint64_t>(value.integer);
    // The range test is negated as a whole so that NaN, for which both comparisons are false, is
    // refused too.
    case Value::Kind::real:
      // 2^64 is the first real past 64 bits.
      if (!(value.real >= 0 && value.real < 18446744073709551616.0) ||
          std::floor(value.real) != value.real) {
        return std::nullopt;
      }
      return static_cast<uint64_t>(value.real);
    case Value::Kind::text:
      break;
    case Value::Kind::blob:
      return std::nullopt;
  }
  std::string_view text = value.bytes;
  const std::size_t point = text.find('.');
  if (point != std::string_view::npos) {
    const std::string_view fraction = text.substr(point + 1);
    // Only zeros may follow the point: "123.0" is cut to "123", while "123.5" and "123." fail, and
    // so does ".0" just below for want of a whole part.
    if (fraction.empty() || fraction.find_first_not_of('0') != std::string_view::npos) {
      return std::nullopt;
    }
    text = text.substr(0, point);
    if (text.empty()) return std::nullopt;
  }
  // An empty text never enters the loop and counts as 0.
  uint64_t count = 0;
  for (const char c : text) {
    if (!isDigit(c)) return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (count > (UINT64_MAX - digit) / 10) return std::nullopt;
    count = count * 10 + digit;
  }
  return count;
}

// An ISO timestamp's date, YYYY-MM-DD and then the time after a T (or a
// blank), as "MM/DD/YY". False for text of another form.
bool dateOf(std::string_view text, char (&out)[8]) {
  // The length is tested first, which makes the fixed positions below readable.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
  for (const std::size_t at : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (!isDigit(text[at])) return false;
  }
  if (text.size() > 10 && text[10] != 'T' && text[10] != ' ') return false;
  const unsigned month = static_cast<unsigned>((text[5] - '0') * 10 + (text[6] - '0'));
  const unsigned day = static_cast<unsigned>((text[8] - '0') * 10 + (text[9] - '0'));
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  // Picks the digits directly, so "1975-03-15T00:00:00Z" gives "03/15/75". Nothing is written to
  // the output until every test has passed.
  const char date[8] = {text[5], text[6], '/', text[8], text[9], '/', text[2], text[3]};
  std::copy(std::begin(date), std::end(date), out);
  return true;
}

enum class Property : uint8_t {
  location,
  sex,
  birthdate,
  lastLogin,
  logins,
  posts,
  uploaded,
  downloaded
};

std::optional<Property> propertyNamed(std::string_view name) {
  struct Named {
    std::string_view name;
    Property property;
  };
  static constexpr Named kNames[] = {
      {"location", Property::location},       {"sex", Property::sex},
      {"birthdate", Property::birthdate},     {"last_login_timestamp", Property::lastLogin},
      {"login_count", Property::logins},      {"post_count", Property::posts},
      {"ul_total_bytes", Property::uploaded}, {"dl_total_bytes", Property::downloaded},
  };
  for (const Named& named : kNames) {
    // The match is exact, including case; a name not in the table yields no property, and
    // takeProperty passes over it.
    if (named.name == name) return named.property;
  }
  return std::nullopt;
}

}  // namespace

uint32_t EnigmaBase::keep(std::string_view utf8, std::size_t most, uint8_t& length) {
  // The end of the shared string before appending is where this text will start.
  const uint32_t at = static_cast<uint32_t>(texts_.size());
  // Printable ASCII, the usual text, is its own CP437.
  const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) {
    return static_cast<uint8_t>(c) >= 0x20 && static_cast<uint8_t>(c) < 0x7F;
  });
  if (ascii) {
    const std::size_t kept = std::min(utf8.size(), most);
    texts_.append(utf8.substr(0, kept));
    // The length is stored in one byte, so the limit passed in must not exceed 255.
    length = static_cast<uint8_t>(kept);
    return at;
  }
  const std::string cp437 = base::cp437FromUtf8(utf8);
  // The cut comes after the conversion, so the limit counts characters as they will be listed and
  // cannot split a UTF-8 sequence.
  const std::size_t kept = std::min(cp437.size(), most);
  texts_.append(cp437, 0, kept);
  length = static_cast<uint8_t>(kept);
  return at;
}

bool EnigmaBase::takeProperty(Account& account, std::string_view name, const Value& value) {
  const std::optional<Property> property = propertyNamed(name);
  // A property the lister has no use for is a success; false is kept for a value whose form is
  // wrong, and makes the whole read fail.
  if (!property) return true;
  const bool text = value.kind == Value::Kind::text;
  const bool null = value.kind == Value::Kind::null;
  switch (*property) {
    case Property::location:
      if (!text && !null) return false;
      // If an account has this property twice, the later row wins; the earlier text stays in the
      // shared string with nothing pointing to it.
      account.locationAt = keep(value.bytes, kEnigmaLocationBytes, account.locationBytes);
      return true;
    case Property::sex: {
      if (!text && !null) return false;
      uint8_t length = 0;
      // Goes through keep() so that the first character is converted to CP437 like other texts.
      // The byte is copied out before the shared string is cut back to its former length.
      const uint32_t at = keep(value.bytes, 1, length);
      account.sex = length == 0 ? uint8_t{0} : static_cast<uint8_t>(texts_[at]);
      texts_.resize(at);
      return true;
    }
    case Property::birthdate:
    case Property::lastLogin: {
      if (!text && !null) return false;
      const bool birth = *property == Property::birthdate;
      bool& has = birth ? account.hasBirth : account.hasLastCall;
      // Reset before the value is looked at, so an empty value removes a date set by an earlier
      // row.
      has = false;
      if (value.bytes.empty()) return true;
      has = dateOf(value.bytes, birth ? account.birth : account.lastCall);
      return has;
    }
    case Property::logins:
    case Property::posts:
    case Property::uploaded:
    case Property::downloaded:
      break;
  }
  const std::optional<uint64_t> count = countOf(value);
  if (!count) return false;
  switch (*property) {
    case Property::logins:
      account.calls = numbers::wrapUnsigned16(*count);
      break;
    case Property::posts:
      account.posts = numbers::wrapUnsigned16(*count);
      break;
    case Property::uploaded:
      account.uploadK = numbers::wrap32(*count / 1024);
      break;
    // Stands for the downloads, the only property left: the texts and dates have returned above.
    default:
      account.downloadK = numbers::wrap32(*count / 1024);
      break;
  }
  return true;
}

bool EnigmaBase::read(std::span<const uint8_t> database, std::span<const uint8_t> wal) {
  // Everything is reset first, so an object can be read again and a failed open leaves no accounts
  // of the previous database.
  accounts_.clear();
  texts_.clear();
  lastNumber_ = 0;
  next_ = 0;
  sqlite::Database db;
  if (!db.open(database, wal)) return false;

  // The two tables' root pages, from the schema.
  uint32_t userRoot = 0;
  uint32_t propertyRoot = 0;
  const bool schemaRead =
      db.walkTable(sqlite::Database::kSchemaRoot, [&](int64_t, std::span<const Value> row) {
        // SQLite's schema rows hold type, name, table name, root page and SQL text, in that order;
        // the table name at index 2 is not needed.
        const Value* const type = column(row, 0);
        const Value* const name = column(row, 1);
        const Value* const root = column(row, 3);
        const Value* const sql = column(row, 4);
        if (type->kind != Value::Kind::text || type->bytes != "table" ||
            name->kind != Value::Kind::text) {
          return true;
        }
        const bool user = name->bytes == "user";
        if (!user && name->bytes != "user_property") return true;
        // The root page must fit the 32-bit variables, and 0 is excluded because it serves below
        // as the sign that a table was not found.
        if (root->kind != Value::Kind::integer || root->integer < 1 || root->integer > UINT32_MAX ||
            sql->kind != Value::Kind::text) {
          return false;
        }
        if (user ? !isUserTable(sql->bytes) : !isPropertyTable(sql->bytes)) return false;
        (user ? userRoot : propertyRoot) = static_cast<uint32_t>(root->integer);
        return true;
      });
  if (!schemaRead || userRoot == 0 || propertyRoot == 0) return false;

  // The accounts in id order (a table's rows come in rowid order); the id
  // is the rowid, its column stored as NULL.
  const bool usersRead = db.walkTable(userRoot, [&](int64_t id, std::span<const Value> row) {
    const Value* const name = column(row, 1);
    // Ids must start at 1 or above and rise strictly. The binary search over accounts, the count
    // of removed ids and the cursor in record() all depend on it.
    if (id < 1 || (!accounts_.empty() && id <= accounts_.back().id) ||
        name->kind != Value::Kind::text) {
      return false;
    }
    Account& account = accounts_.emplace_back();
    account.id = id;
    // The reference stays valid here because keep() grows only the shared string, not the list of
    // accounts.
    account.handleAt = keep(name->bytes, kEnigmaHandleBytes, account.handleBytes);
    return true;
  });
  if (!usersRead) return false;
  if (!accounts_.empty()) {
    lastNumber_ = static_cast<uint64_t>(accounts_.back().id);
    // Since the ids are distinct and at least 1, the difference cannot go below zero and is the
    // number of gaps: ids 1, 2 and 5 give 5 - 3 = 2. The limit bounds how many deleted records the
    // gaps can produce.
    if (lastNumber_ - accounts_.size() > kEnigmaMostRemoved) return false;
  }

  // One pass over the properties, each taken for the account it names; a
  // property of an id without a row is let be. ENiGMA½ writes an account's
  // properties together, so the account of the row before is tried first.
  std::size_t last = 0;
  return db.walkTable(propertyRoot, [&](int64_t, std::span<const Value> row) {
    const Value* const userId = column(row, 0);
    const Value* const name = column(row, 1);
    if (userId->kind != Value::Kind::integer || name->kind != Value::Kind::text) return false;
    const int64_t id = userId->integer;
    // The bounds test covers a table without accounts, where index 0 does not exist. A change of
    // account costs one binary search, and its remaining rows then match directly.
    if (last >= accounts_.size() || accounts_[last].id != id) {
      const auto found = std::lower_bound(
          accounts_.begin(), accounts_.end(), id,
          [](const Account& account, int64_t wanted) { return account.id < wanted; });
      if (found == accounts_.end() || found->id != id) return true;
      last = static_cast<std::size_t>(found - accounts_.begin());
    }
    return takeProperty(accounts_[last], name->bytes, *column(row, 2));
  });
}

UserRecord EnigmaBase::record(uint64_t number) {
  UserRecord record;
  // A number that is not the next account's id is a gap and gives a deleted record without moving
  // the cursor. With ids 1, 2 and 5, the numbers 3 and 4 come out deleted and 5 matches. Passing
  // over an existing id would leave the cursor on it, and all higher numbers would then come out
  // deleted.
  if (next_ >= accounts_.size() || static_cast<uint64_t>(accounts_[next_].id) != number) {
    record.statusFlags = kDeletedBit;
    return record;
  }
  const Account& account = accounts_[next_++];
  record.handle = std::string_view(texts_).substr(account.handleAt, account.handleBytes);
  record.location = std::string_view(texts_).substr(account.locationAt, account.locationBytes);
  // The date has no terminating NUL, so its length is given. The view points into the stored
  // account, not into a copy.
  if (account.hasBirth) record.birthDate = std::string_view(account.birth, 8);
  if (account.hasLastCall) record.lastCallDate = std::string_view(account.lastCall, 8);
  record.sex = account.sex;
  record.calls = account.calls;
  record.posts = account.posts;
  record.uploadK = account.uploadK;
  record.downloadK = account.downloadK;
  return record;
}

}  // namespace kstn::userfile
