#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "io/InputFile.h"
#include "support/TempDir.h"

namespace corvane::io {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(InputFile, RefusesFoldersAndFilesPastTheLimitAndTakesOneOfExactlyTheLimit) {
  TempDir t;
  const std::string atLimit = t.Write("at-limit.mbi", "");
  fs::resize_file(atLimit, kLargestInputBytes);
  const std::string past = t.Write("past.mbi", "");
  fs::resize_file(past, kLargestInputBytes + 1);
  const std::string folder = (t.dir / "models").string();
  fs::create_directory(folder);
  const struct {
    std::string path;
    InputText::Refusal refusal;
    std::string error;
    std::size_t size = 0;
  } cases[] = {
      {t.Write("small.mbi", "[model]\n"), InputText::Refusal::None, "", 8},
      {atLimit, InputText::Refusal::None, "", kLargestInputBytes},
      {past, InputText::Refusal::TooLarge, past + ": is larger than 64 MB"},
      {"/dev/zero", InputText::Refusal::TooLarge, "/dev/zero: is larger than 64 MB"},
      {folder, InputText::Refusal::Folder, folder + ": is a directory, not a file"},
      {(t.dir / "none.mbi").string(), InputText::Refusal::Missing, "none.mbi: no such file"},
  };
  for (const auto& c : cases) {
    const InputText read = ReadInputFile(c.path);
    EXPECT_EQ(read.refusal, c.refusal) << c.path;
    EXPECT_EQ(read.text.has_value(), c.refusal == InputText::Refusal::None) << c.path;
    EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    EXPECT_EQ(read.text ? read.text->size() : 0, c.size) << c.path;
  }
}

// text as one gzip member.
std::string Gzip(const std::string& text) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Every form a session or server script comes in, read line by line: plain text with or
// without its last line feed (and a byte-order mark dropped at its start only), gzip whole, joined
// from two members, cut off (every whole line, and a notice), and corrupt (an error naming the line
// reached).
TEST(InputLines, ReadPlainAndGzipByTheirContent) {
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "get \"MBAL.TANK[" + std::to_string(i) + "]\" \"1.5\"\n";
  const std::string gzipped = Gzip(many);
  std::string corrupt = gzipped;
  corrupt[corrupt.size() / 2] ^= 0x55;
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> first;  // the first lines read
    std::size_t lines;
    bool notice;
    bool error;
  } cases[] = {
      {"plain", "a\nb\r\n\nc", {"a", "b\r", "", "c"}, 4, false, false},
      {"empty", "", {}, 0, false, false},
      {"a byte-order mark",
       "\xEF\xBB\xBF"
       "a\n\xEF\xBB\xBF",
       {"a", "\xEF\xBB\xBF"},
       2,
       false,
       false},
      {"a gzip magic alone is text", "\x1f", {"\x1f"}, 1, false, false},
      {"gzip", Gzip("a\nb\n"), {"a", "b"}, 2, false, false},
      {"two gzip members", Gzip("a\n") + Gzip("b\nc\n"), {"a", "b", "c"}, 3, false, false},
      {"a long gzip", gzipped, {"get \"MBAL.TANK[0]\" \"1.5\""}, 20000, false, false},
      {"a gzip cut off",
       gzipped.substr(0, gzipped.size() / 2),
       {"get \"MBAL.TANK[0]\" \"1.5\""},
       0,
       true,
       false},
      {"a corrupt gzip", corrupt, {}, 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.bytes);
    InputLines lines(in, "s.session");
    std::vector<std::string> read;
    std::string line;
    try {
      while (lines.Next(line)) read.push_back(line);
      EXPECT_FALSE(c.error);
    } catch (const InputLineError& error) {
      EXPECT_TRUE(c.error);
      EXPECT_EQ(std::string(error.what()).rfind("s.session:", 0), 0u) << error.what();
      EXPECT_NE(std::string(error.what()).find("corrupt compressed data"), std::string::npos);
      continue;
    }
    EXPECT_EQ(lines.LineNumber(), static_cast<long>(read.size()));
    ASSERT_GE(read.size(), c.first.size());
    EXPECT_EQ(std::vector<std::string>(read.begin(), read.begin() + c.first.size()), c.first);
    if (c.notice) {
      // Every line whole, and the last of them the one before the cut.
      EXPECT_GT(read.size(), 1000u);
      EXPECT_LT(read.size(), 20000u);
      EXPECT_EQ(read.back(), "get \"MBAL.TANK[" + std::to_string(read.size() - 1) + "]\" \"1.5\"");
      EXPECT_EQ(lines.Notice(),
                "s.session: the compressed stream ends early (cut off); read up to its last whole "
                "line");
    } else {
      EXPECT_EQ(read.size(), c.lines);
      EXPECT_EQ(lines.Notice(), "");
    }
  }
}

TEST(InputFile, DropsALeadingByteOrderMarkOnly) {
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    std::string text, read;
  } cases[] = {
      {bom + "[case]\n", "[case]\n"}, {bom, ""},
      {bom + bom + "x", bom + "x"},  // only the first is a mark; the second is text
      {"x" + bom, "x" + bom},        // a mark past the start is text
      {"\xEF\xBB", "\xEF\xBB"},      // not a whole mark
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    EXPECT_EQ(ReadInputStream(in, "t").text, c.read);
  }
}

}  // namespace
}  // namespace corvane::io
