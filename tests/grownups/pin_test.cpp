// The stored form of the grown-ups' PIN: salted digests, the conversion of a PIN an earlier
// version kept in clear, and the master code setting.
#include <gtest/gtest.h>

#include <filesystem>

#include "GrownupsFixture.h"
#include "app/fileHandler.h"
#include "app/pin.h"

namespace lumora {
namespace {

using test::TempDir;

TEST(PinStore, SetPinsAreSaltedDigestsThatOpenOnlyForTheirDigits) {
  TempDir dir;
  FileHandler fh(dir.path());
  PinStore pins(fh);
  EXPECT_FALSE(pins.hasPin());
  EXPECT_EQ(fh.getValue("pin", "tbd").text(), "tbd");

  for (const char* pin : {"0123", "0000", "9876"}) {
    SCOPED_TRACE(pin);
    ASSERT_TRUE(pins.set(pin));
    std::string stored = dir.read("pin.txt");
    EXPECT_EQ(PinStore::formOf(stored), PinStore::Form::Digest) << stored;
    EXPECT_NE(stored, pin);
    EXPECT_TRUE(pins.hasPin());
    EXPECT_TRUE(pins.check(pin));
    EXPECT_FALSE(pins.check("1111"));
    // A leading zero is a digit like any other: "123" is not "0123".
    EXPECT_FALSE(pins.check(std::string(pin).substr(1)));
  }

  // Each set draws a fresh salt, so the same PIN never gives the same stored value twice.
  pins.set("4242");
  std::string first = pins.storedPin();
  pins.set("4242");
  EXPECT_NE(pins.storedPin(), first);
  EXPECT_TRUE(pins.check("4242"));

  // The PIN survives a restart (a new store over the same folder).
  FileHandler again(dir.path());
  PinStore reread(again);
  EXPECT_TRUE(reread.check("4242"));

  pins.clear();
  EXPECT_EQ(dir.read("pin.txt"), "tbd");
  EXPECT_FALSE(pins.hasPin());
}

TEST(PinStore, OnlyFourDecimalDigitsAreAcceptedAsAPinOrAnEntry) {
  TempDir dir;
  FileHandler fh(dir.path());
  PinStore pins(fh);
  for (const char* bad : {"", "123", "12345", "12a4", " 123", "١٢٣٤", "-123"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(pins.set(bad));
    EXPECT_FALSE(pins.hasPin());
  }
  ASSERT_TRUE(pins.set("1234"));
  EXPECT_FALSE(pins.check("1234 "));
  EXPECT_FALSE(pins.check("01234"));
}

TEST(PinStore, ValuesThatAreNeitherDigestNorClearOpenOnlyForTheMasterCode) {
  std::string good = PinStore::digestForm("1234", std::string(32, 'a'));
  ASSERT_EQ(PinStore::formOf(good), PinStore::Form::Digest);
  EXPECT_TRUE(PinStore::matches(good, "1234"));

  std::string key = good.substr(good.rfind('$') + 1);
  struct Case {
    const char* what;
    std::string stored;
    bool digestShape = false;  // well formed, only the key is wrong
  };
  std::string tampered = good;
  tampered.back() = tampered.back() == '0' ? '1' : '0';
  const Case cases[] = {
      {"tampered key", tampered, true},
      {"other scheme", "md5$20000$" + std::string(32, 'a') + "$" + key},
      {"zero iterations", "pbkdf2-sha256$0$" + std::string(32, 'a') + "$" + key},
      {"leading zero count", "pbkdf2-sha256$020000$" + std::string(32, 'a') + "$" + key},
      {"upper-case salt", "pbkdf2-sha256$20000$" + std::string(32, 'A') + "$" + key},
      {"short salt", "pbkdf2-sha256$20000$" + std::string(30, 'a') + "$" + key},
      {"extra part", good + "$00"},
      {"garbage", "hello"},
      {"five digits", "12345"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PinStore::formOf(c.stored) == PinStore::Form::Digest, c.digestShape);
    EXPECT_FALSE(PinStore::matches(c.stored, "1234"));

    TempDir dir;
    dir.write("pin.txt", c.stored);
    FileHandler fh(dir.path());
    PinStore pins(fh);
    EXPECT_TRUE(pins.hasPin());
    EXPECT_FALSE(pins.check("1234"));
    EXPECT_TRUE(pins.check("2086"));
  }
}

TEST(PinStore, AClearPinOfAnEarlierVersionBecomesADigestOnFirstUse) {
  TempDir dir;
  dir.write("pin.txt", "0482\n");
  FileHandler fh(dir.path());
  PinStore pins(fh);
  EXPECT_TRUE(pins.hasPin());
  // The clear digits are gone from the file as soon as the store has read them.
  std::string stored = dir.read("pin.txt");
  EXPECT_EQ(PinStore::formOf(stored), PinStore::Form::Digest) << stored;
  EXPECT_FALSE(pins.check("0483"));
  EXPECT_EQ(dir.read("pin.txt"), stored);  // a wrong entry changes nothing
  EXPECT_TRUE(pins.check("0482"));

  // A check before anything else converts it too.
  TempDir other;
  other.write("pin.txt", "7777");
  FileHandler fh2(other.path());
  PinStore pins2(fh2);
  EXPECT_TRUE(pins2.check("7777"));
  EXPECT_EQ(PinStore::formOf(other.read("pin.txt")), PinStore::Form::Digest);
}

TEST(PinStore, TheMasterCodeIsASettingKeptAndComparedLikeThePin) {
  TempDir dir;
  FileHandler fh(dir.path());
  PinStore pins(fh);
  ASSERT_TRUE(pins.set("5310"));
  // Default master: "2086" opens whatever PIN is stored, and is then kept as a digest.
  EXPECT_TRUE(pins.check("2086"));
  EXPECT_EQ(PinStore::formOf(dir.read("master_pin.txt")), PinStore::Form::Digest);
  EXPECT_TRUE(pins.check("2086"));
  EXPECT_TRUE(pins.check("5310"));

  // An installation with its own master code: that one opens, the default does not.
  TempDir own;
  own.write("master_pin.txt", "6401");
  own.write("pin.txt", "tbd");
  FileHandler fh2(own.path());
  PinStore pins2(fh2);
  pins2.set("1111");
  EXPECT_TRUE(pins2.check("6401"));
  EXPECT_FALSE(pins2.check("2086"));
  EXPECT_EQ(PinStore::formOf(own.read("master_pin.txt")), PinStore::Form::Digest);

}

// However damaged both files are, the grown-ups are never locked out: a master setting that is
// no valid code lets the built-in master code open.
TEST(PinStore, TheBuiltInMasterOpensWhenTheMasterSettingIsNoValidCode) {
  const char* badMasters[] = {"tbd", "", "garbage", "pbkdf2-sha256$0$00$00", "12345", "<folder>"};
  for (const char* master : badMasters) {
    SCOPED_TRACE(master);
    TempDir dir;
    if (std::string(master) == "<folder>") {
      std::filesystem::create_directory(dir.path() / "master_pin.txt");
    } else {
      dir.write("master_pin.txt", master);
    }
    dir.write("pin.txt", "not a digest either");
    FileHandler fh(dir.path());
    PinStore pins(fh);
    EXPECT_TRUE(pins.hasPin());
    EXPECT_TRUE(pins.check("2086"));
    EXPECT_FALSE(pins.check("1111"));
  }
}

}  // namespace
}  // namespace lumora
