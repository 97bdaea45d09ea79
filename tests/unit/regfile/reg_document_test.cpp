// The settings file format on its own: what is written, what is read back, what is refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/regfile/reg_document.h"
#include "regfile_fixture.h"

namespace {

using namespace regfile;
using namespace regfile_test;

// The document works with full paths including the root, unlike the hive's kSettings, which starts
// below it.
constexpr char16_t kKey[] = u"HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings";

// Writes each code unit low byte first, so "W" becomes 57 00. Units are not checked for pairing,
// which lets a test encode a lone surrogate.
std::string Utf16LeWithBom(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// A failed parse is recorded with its line but doesn't stop the test, so callers still get a
// document and must expect it to lack their values.
Document Parsed(const std::string& bytes) {
  Document doc;
  ParseError error;
  EXPECT_TRUE(ParseDocument(bytes, doc, error)) << "line " << error.line;
  return doc;
}

// Gives null when either the key or the name is missing. The result points into doc, so doc must
// outlive it and must not be a temporary.
const platform::RegValue* Value(const Document& doc, const String& key, const String& name) {
  const Key* k = doc.Find(key);
  const NamedValue* v = k ? k->Find(name) : nullptr;
  return v ? &v->value : nullptr;
}

struct RoundTrip {
  const char* what;
  String name;
  platform::RegValue value;
};

TEST(RegDocument, EveryValueSurvivesWriteAndRead) {
  // The product wraps at 256, so i = 37 gives 259 - 256 = 3. As 7 is odd, the first 256 entries
  // take each byte value once, and 300 bytes are enough to need continuation lines.
  std::vector<std::uint8_t> many(300);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::uint8_t>(i * 7);
  // Sz makes 8 bytes of "abc", the last two being the terminator. Cutting to 6 removes the
  // terminator, and dropping one byte below leaves 7, which is half a code unit too many. Both
  // must come back byte for byte.
  auto unterminated = Sz(u"abc");
  unterminated.data.resize(6);
  auto odd = Sz(u"abc");
  odd.data.pop_back();
  const RoundTrip cases[] = {
      {"plain text", u"Abstand", Sz(u"100")},
      {"empty text", u"Abstand", Sz(u"")},
      {"quotes and backslashes", u"Pfad \"x\\y\"", Sz(u"C:\\Temp\\\"neu\"\\")},
      {"umlauts and emoji", u"Größe", Sz(u"Grüße 😀 ß")},
      {"newline in text", u"ShortCut", Sz(u"Strg\n+Q")},
      {"text without terminating NUL", u"a", unterminated},
      {"text of odd length", u"a", odd},
      {"lone surrogate", u"a", Sz(u"x\xD800y")},
      {"default value", u"", Sz(u"Standard")},
      {"dword", u"Color", Dword(0x0000FF00)},
      {"dword of three bytes", u"Color", {platform::REG_DWORD_, {1, 2, 3}}},
      {"expandable text", u"Pfad", Sz(u"%HOME%\\x", platform::REG_EXPAND_SZ_)},
      {"multi text", u"Liste", {platform::REG_MULTI_SZ_, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}}},
      {"qword", u"Gross", {platform::REG_QWORD_, {1, 2, 3, 4, 5, 6, 7, 0xFF}}},
      {"binary over many lines", u"Blob", {platform::REG_BINARY_, many}},
      {"empty binary", u"Blob", {platform::REG_BINARY_, {}}},
      {"no type", u"Nichts", {platform::REG_NONE_, {9}}},
      {"unknown type", u"Fremd", {0x12345678u, {0xAB}}},
      {"semicolon and equals in name", u"a;b=c", Sz(u";=")},
  };
  // Each value goes through write, read and a second write. The second text must equal the first,
  // so saving an unchanged document doesn't alter the file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    doc.Insert(kKey).Set(c.name, c.value);
    const std::string text = SerializeDocument(doc);
    const Document back = Parsed(text);
    const platform::RegValue* v = Value(back, kKey, c.name);
    ASSERT_NE(v, nullptr) << text;
    EXPECT_TRUE(SameValue(*v, c.value)) << text;
    // Names need escaping as well, so the name is compared exactly and not just found by a lookup
    // that ignores case.
    EXPECT_EQ(back.Find(kKey)->Values()[0].name, c.name);
    EXPECT_EQ(SerializeDocument(back), text);
  }
}

TEST(RegDocument, WritesRegeditTextInAStableOrder) {
  Document doc;
  // Inserting the same path again gives the existing key, so the three values end up in one
  // section, in the order they were set.
  doc.Insert(u"HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings").Set(u"Abstand", Sz(u"100"));
  doc.Insert(u"HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings").Set(u"Color", Dword(0xFF00));
  doc.Insert(u"HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings")
      .Set(u"Pfad", Sz(u"a", platform::REG_EXPAND_SZ_));
  // The last two keys are inserted out of order to show that the output is sorted. Comparing whole
  // paths as text would put kreuzlicht-alt before Kreuzlicht\Settings, because "-" sorts before
  // the backslash. The expected text keeps a subkey right after its parent.
  doc.Insert(u"HKEY_CURRENT_USER\\Software\\kreuzlicht-alt");
  doc.Insert(u"HKEY_CURRENT_USER\\Software\\Kreuzlicht").Set(u"", Sz(u"x"));
  EXPECT_EQ(SerializeDocument(doc),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Kreuzlicht]\n"
            "@=\"x\"\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n"
            "\"Abstand\"=\"100\"\n"
            "\"Color\"=dword:0000ff00\n"
            "\"Pfad\"=hex(2):61,00,00,00\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\kreuzlicht-alt]\n"
            "\n");
}

TEST(RegDocument, ReadsWhatRegeditWrites) {
  // Covers forms that SerializeDocument doesn't produce in the tests above: CRLF, comments on
  // their own line and after a value, spaces around the equals sign, upper-case hex digits and
  // indented continuation lines.
  const std::u16string exported =
      u"Windows Registry Editor Version 5.00\r\n"
      u"\r\n"
      u"; exportiert\r\n"
      u"[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\r\n"
      u"@=\"Vorgabe\"\r\n"
      u"\"Abstand\"=\"120\"\r\n"
      u"\"Farbe\" = dword:0000FF00\r\n"
      u"\"Liste\"=hex(7):61,00,00,00,\\\r\n"
      u"  62,00,00,00,\\\r\n"
      u"  00,00\r\n"
      u"\"Pfad\"=hex(2):25,00,00,00 ; Umgebungsvariable\r\n"
      u"\"Leer\"=hex:\r\n"
      u"\"Viel\"=hex(b):01,00,00,00,00,00,00,00\r\n";
  const std::string utf8 =
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n"
      "\"Abstand\"=\"120\"\n";
  struct Input {
    const char* what;
    std::string bytes;
  } inputs[] = {
      {"UTF-16LE with BOM and CRLF", Utf16LeWithBom(exported)},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8},
      {"UTF-8", utf8},
      {"REGEDIT4",
       "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n"
       "\"Abstand\"=\"120\"\n"},
  };
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.what);
    const Document doc = Parsed(input.bytes);
    const auto* abstand = Value(doc, kKey, u"Abstand");
    ASSERT_NE(abstand, nullptr);
    EXPECT_TRUE(SameValue(*abstand, Sz(u"120")));
  }
  // Just the first input holds the remaining values, so it is parsed once more for the checks that
  // follow.
  const Document doc = Parsed(inputs[0].bytes);
  // The @ entry is the key's default value, stored under the empty name.
  EXPECT_TRUE(SameValue(*Value(doc, kKey, u""), Sz(u"Vorgabe")));
  EXPECT_TRUE(SameValue(*Value(doc, kKey, u"Farbe"), Dword(0xFF00)));
  // The three continued lines join into one list of ten bytes: 61 00 00 00, then 62 00 00 00, then
  // 00 00.
  EXPECT_TRUE(SameValue(*Value(doc, kKey, u"Liste"),
                        {platform::REG_MULTI_SZ_, {0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}}));
  EXPECT_TRUE(SameValue(*Value(doc, kKey, u"Pfad"), {platform::REG_EXPAND_SZ_, {0x25, 0, 0, 0}}));
  // "hex:" with nothing after it is a value of length zero, which differs from a missing value.
  EXPECT_TRUE(SameValue(*Value(doc, kKey, u"Leer"), {platform::REG_BINARY_, {}}));
  // The letter in hex(b) is a hexadecimal type number, here 11, the type of a QWORD.
  EXPECT_EQ(Value(doc, kKey, u"Viel")->type, platform::REG_QWORD_);
}

TEST(RegDocument, NamesAreCaseInsensitiveAndKeepTheirFirstSpelling) {
  const Document doc = Parsed(
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n"
      "\"Abstand\"=\"1\"\n"
      "\"Größe\"=\"a\"\n"
      "[hkey_current_user\\software\\KREUZLICHT\\settings]\n"
      "\"ABSTAND\"=\"2\"\n"
      "\"GRÖSSE\"=\"b\"\n"
      "\"GRÖßE\"=\"c\"\n");
  // The second header differs from the first in case alone, so its values join the existing key.
  ASSERT_EQ(doc.Keys().size(), 1u);
  const Key& key = doc.Keys()[0];
  EXPECT_EQ(key.Path(), kKey);
  ASSERT_EQ(key.Values().size(), 3u);  // "ß" has no upper-case letter: GRÖSSE is another name
  EXPECT_EQ(key.Values()[0].name, u"Abstand");
  // A repeated name takes the later value but keeps its place and its first spelling.
  EXPECT_TRUE(SameValue(key.Values()[0].value, Sz(u"2")));
  // GRÖßE matches Größe because Ö and ö are the same letter to the comparison, so "c" replaced "a"
  // while GRÖSSE kept "b".
  EXPECT_TRUE(SameValue(key.Find(u"größe")->value, Sz(u"c")));
  // A key that was never written itself exists as the parent of a stored one. The match goes by
  // whole components, so "Soft" doesn't count as a parent of anything under "Software".
  EXPECT_TRUE(doc.Exists(u"hkey_current_user\\SOFTWARE"));
  EXPECT_FALSE(doc.Exists(u"HKEY_CURRENT_USER\\Soft"));
}

TEST(RegDocument, RefusesDamagedInputWithTheLineAtFault) {
  const std::string head = "Windows Registry Editor Version 5.00\n\n";
  const std::string key = "[HKEY_CURRENT_USER\\S]\n";
  std::string deep = "[HKEY_CURRENT_USER";
  // 600 components, each short enough by itself, so it is the depth that gets refused.
  for (int i = 0; i < 600; ++i) deep += "\\k";
  struct Bad {
    const char* what;
    // Inputs with a NUL byte are built with an explicit length, since a plain literal would end at
    // the NUL.
    std::string bytes;
    int line;
  } cases[] = {
      {"no header", "[HKEY_CURRENT_USER\\S]\n", 1},
      {"value before any key", head + "\"a\"=\"b\"\n", 3},
      {"unknown escape", head + key + "\"a\"=\"b\\n\"\n", 4},
      {"unterminated text", head + key + "\"a\"=\"b\n", 4},
      {"missing equals", head + key + "\"a\" \"b\"\n", 4},
      {"text after value", head + key + "\"a\"=\"b\" c\n", 4},
      {"deleted key", head + "[-HKEY_CURRENT_USER\\S]\n", 3},
      {"deleted value", head + key + "\"a\"=-\n", 4},
      {"dword of nine digits", head + key + "\"a\"=dword:000000001\n", 4},
      {"bad hex byte", head + key + "\"a\"=hex:00,0g\n", 4},
      {"bad hex continuation", head + key + "\"a\"=hex:00,\\\n  100\n", 5},
      {"bad type", head + key + "\"a\"=hex(zz):00\n", 4},
      {"unknown data", head + key + "\"a\"=qword:1\n", 4},
      {"stray line", head + key + "Abstand=1\n", 4},
      {"empty key component", head + "[HKEY_CURRENT_USER\\\\S]\n", 3},
      {"overlong key component", head + "[HKEY_CURRENT_USER\\" + std::string(256, 'k') + "]\n", 3},
      {"absurd nesting", head + deep + "]\n", 3},
      {"very long line", head + key + "\"a\"=\"" + std::string(70000, 'x') + "\"\n", 4},
      {"NUL byte", head + key + std::string("\"a\"=\"\0\"\n", 7), 4},
      {"invalid UTF-8", head + key + "\"a\"=\"\xC3\x28\"\n", 4},
      {"overlong UTF-8", head + "\xC0\xAF\n", 3},
      {"UTF-8 surrogate", head + "\xED\xA0\x80\n", 3},
      {"UTF-16 of odd length", std::string("\xFF\xFEW\0x", 5), 0},
      {"UTF-16 lone surrogate", Utf16LeWithBom(u"REGEDIT4\n\xDC00"), 2},
      {"UTF-16BE", std::string("\xFE\xFF\0W", 4), 0},
      {"over 1 MiB", head + key + ";" + std::string(kMaxFileBytes, 'x'), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    // The document starts with a key in it, so the final check proves that a failed parse empties
    // it and leaves neither old content nor a half-read file.
    doc.Insert(kKey);
    ParseError error;
    EXPECT_FALSE(ParseDocument(c.bytes, doc, error));
    // The reason is narrowed character by character just for the failure message.
    EXPECT_EQ(error.line, c.line) << std::string(error.reason.begin(), error.reason.end());
    EXPECT_FALSE(error.reason.empty());
    EXPECT_TRUE(doc.Keys().empty());
  }
}

TEST(RegDocument, AcceptsAnEmptyFileAsAnEmptyHive) {
  // No header is demanded when there is no content, though a file that starts straight with a key
  // is refused. A byte order mark followed by blanks counts as empty too.
  EXPECT_TRUE(Parsed("").Keys().empty());
  EXPECT_TRUE(Parsed("\xEF\xBB\xBF \n").Keys().empty());
}

}  // namespace
