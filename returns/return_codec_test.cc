#include "returns/return_codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "form_fields.h"
#include "returns/return_file.h"
#include "returns/test_returns_world.h"

namespace orvika {
namespace {

namespace m = fields::F1040;
namespace w2 = fields::W2;

using ::testing::HasSubstr;

// Where two byte strings first differ, and the bytes around it; "" when equal.
std::string difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "";
  std::string s = "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) +
                  ", first difference at " + std::to_string(i) + ":";
  for (size_t k = i; k < i + 8; ++k) {
    s += " " + (k < a.size() ? std::to_string(a[k]) : std::string("-")) + "/" +
         (k < b.size() ? std::to_string(b[k]) : std::string("-"));
  }
  return s;
}

// The file with the work-file positions of its "F" records blanked: the
// writer keeps them as memory has them, the reader forgets them.
std::vector<uint8_t> without_work_positions(std::vector<uint8_t> b) {
  size_t at = 0;
  while (at + 3 <= b.size()) {
    const size_t len = static_cast<size_t>(b[at] | b[at + 1] << 8);
    if (b[at + 2] == 'F' && at + 3 + kInstanceRecordSize <= b.size())
      std::memset(b.data() + at + 3 + 36, 0, 4);
    if (b[at + 2] == 'S') break;
    if (len < 3) break;
    at += len;
  }
  return b;
}

// A return on the real forms: Form 1040 with a name and wages, and three
// W-2s, so that two of them lie in the work file.
class CodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReturnsWorld& p = world;
    ASSERT_TRUE(p.start_up());
    p.prepare_new_return(m::kFormType);
    FormView main = p.forms().values().view(m::kFormType);
    main.set_text(m::kFirstName, "JANE Q");
    main.set_amount(m::kOtherWages, 123456);
    main.set_flag(m::kOtherWages, 0x80);
    for (int k = 0; k < 3; ++k) {
      const int i = p.store().attach_automatically(w2::kFormType);
      ASSERT_GT(i, 0);
      ASSERT_EQ(p.store().make_instance_current(w2::kFormType, i), 1);
      FormView w = p.forms().values().view(w2::kFormType);
      w.set_text(w2::kEmployerName, "EMPLOYER " + std::to_string(k + 1));
      w.set_amount(w2::kWages, 1000000 * (k + 1));
      w.set_amount(w2::kFederalWithheld, 100000 * (k + 1));
      w2_.push_back(i);
    }
    std::memcpy(p.return_state().description, "A DESCRIPTION            ", 26);
  }

  ReturnFile file() { return ReturnFile(world.context()); }

  std::vector<uint8_t> saved() {
    ReturnFile f = file();
    const std::optional<ReturnImage> image = f.capture();
    EXPECT_TRUE(image.has_value());
    return image ? encode_return(*image, world.forms()) : std::vector<uint8_t>{};
  }

  // The instance table and the values in memory, byte for byte.
  std::string memory() {
    ReturnsWorld& p = world;
    const Instances& in = p.instances();
    std::string s(reinterpret_cast<const char*>(in.table.data()), sizeof in.table);
    s += std::to_string(in.highest);
    for (int t : {m::kFormType, w2::kFormType}) {
      const auto own = p.forms().values().own(t);
      s.append(reinterpret_cast<const char*>(own.data()), own.size());
      s += std::to_string(p.forms().type(t).instances) + "/" +
           std::to_string(p.forms().type(t).held);
    }
    return s;
  }

  ReturnsWorld world;
  std::vector<int> w2_;
};

TEST_F(CodecTest, EncodingTheDecodedImageGivesTheSameBytes) {
  const std::vector<uint8_t> bytes = saved();
  ASSERT_FALSE(bytes.empty());
  const DecodeResult decoded = decode_return(bytes, world.forms());
  ASSERT_TRUE(decoded.ok) << decoded.error << " at " << decoded.offset;
  ASSERT_EQ(decoded.image.instances.size(), 4u);
  // The copies that were in the work file came back with their own values.
  for (int k = 0; k < 3; ++k) {
    const InstanceImage& in = decoded.image.instances[static_cast<size_t>(k + 1)];
    EXPECT_EQ(in.record.form_type, w2::kFormType);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.own.data()), 10),
              "EMPLOYER " + std::to_string(k + 1));
  }
  const std::vector<uint8_t> again = encode_return(decoded.image, world.forms());
  EXPECT_EQ(difference(without_work_positions(again), without_work_positions(bytes)), "");
  const DecodeResult second = decode_return(again, world.forms());
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(difference(encode_return(second.image, world.forms()), again), "");
}

TEST_F(CodecTest, ARefusedFileNamesTheRecordAndChangesNothing) {
  std::vector<uint8_t> bytes = saved();
  // The second F record (the first W-2) is cut after its length word.
  size_t at = 0;
  int forms_seen = 0;
  while (at + 2 < bytes.size()) {
    if (bytes[at + 2] == 'F' && ++forms_seen == 2) break;
    at += static_cast<size_t>(bytes[at] | bytes[at + 1] << 8);
  }
  ASSERT_EQ(forms_seen, 2);
  bytes.resize(at + 10);
  const std::string before = memory();
  const DecodeResult decoded = decode_return(bytes, world.forms());
  EXPECT_FALSE(decoded.ok);
  EXPECT_FALSE(decoded.error.empty());
  EXPECT_EQ(decoded.offset, at);
  EXPECT_EQ(memory(), before);

  // Through the file, the same: the message, and the return in memory kept.
  ASSERT_TRUE(world.memory().put_file(
      "C:\\CUT.R90", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  EXPECT_TRUE(file().read("C:\\CUT.R90").is_failed());
  EXPECT_THAT(world.row(24), HasSubstr("Error loading tax return"));
  EXPECT_EQ(memory(), before);
}

TEST_F(CodecTest, ApplyingIsAllOrNothing) {
  const std::vector<uint8_t> bytes = saved();
  const DecodeResult decoded = decode_return(bytes, world.forms());
  ASSERT_TRUE(decoded.ok);
  // Another return in memory: Form 1040 alone.
  world.prepare_new_return(m::kFormType);
  world.forms().values().view(m::kFormType).set_text(m::kFirstName, "OTHER");
  const std::string before = memory();

  // The second of the two work-file writes fails: nothing in memory changes.
  world.dos().fail_write_number(2);
  ReturnFile f = file();
  EXPECT_TRUE(f.apply(decoded.image).is_failed());
  EXPECT_THAT(world.row(24), HasSubstr("Error with temp storage file"));
  EXPECT_EQ(memory(), before);

  world.dos().fail_write_number(0);
  ASSERT_TRUE(f.apply(decoded.image).is_done());
  EXPECT_EQ(world.instances().highest, 3);
  EXPECT_EQ(world.forms().type(w2::kFormType).instances, 3);
  EXPECT_EQ(world.forms().values().view(m::kFormType).text(m::kFirstName).substr(0, 6), "JANE Q");
  // Every copy reads back from where apply put it.
  EXPECT_EQ(difference(without_work_positions(saved()), without_work_positions(bytes)), "");
}

}  // namespace
}  // namespace orvika
