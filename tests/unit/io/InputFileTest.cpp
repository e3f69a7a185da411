#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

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
