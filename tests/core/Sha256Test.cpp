// SHA-256 against the digests sha256sum prints, across the block boundaries of the padding.

#include "core/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace tebus {
namespace {

TEST(Sha256, GivesTheDigestsOfSha256sum) {
  struct Case {
    std::string text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: two tail blocks
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000, 'x') + "\n",
       "f99326e7fe374fabdd1f300ae31663b355f78763e96ed6c5ca13f7ef3ddff872"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sha256Hex(c.text), c.digest) << c.text.size();
  }
}

}  // namespace
}  // namespace tebus
