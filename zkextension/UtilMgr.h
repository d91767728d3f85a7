// The utility manager: reading the shipped (encrypted) content files, the game clock corrected by
// the last server time, short number and time texts, integer packing for packets and small string
// functions.
//
// Owns: the settings key, the two file-reading switches and the clock state. Nothing else; the
// number, packing and string functions are static and pure, so rules built on them are testable
// without the singleton. One instance per process through sharedMgr(); tests may build their own
// UtilMgr directly (the constructor is public) to check the clock or the file switches in isolation.
//
// Not for: the key-value store (EncryptMgr), random numbers (ZkMath), or drawing.
#pragma once

#include "engine/RefPtr.h"
#include "engine/render/SpriteFrame.h"
#include "zkextension/NumberNotation.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Label;
}

namespace zkextension {

class UtilMgr {
public:
  // Seconds of the device clock; replaceable so tests do not depend on the wall clock.
  using DeviceClock = std::function<std::uint32_t()>;

  UtilMgr();

  static UtilMgr* sharedMgr();  // created on first use
  static void purgeMgr();

  // --- Files ------------------------------------------------------------------------------
  // The key the settings files are decrypted with.
  void setKey(const std::string& key) { key_ = key; }
  const std::string& getKey() const { return key_; }
  // Look in the writable directory before the shipped files (off by default, as the game runs).
  void setWritableFirst(bool on) { writableFirst_ = on; }
  bool isWritableFirst() const { return writableFirst_; }
  // Pass file texts through the settings-file decryption (on by default, as the game runs).
  void setDecrypt(bool on) { decrypt_ = on; }
  bool isDecrypt() const { return decrypt_; }

  // The text of a content file: from the writable directory first when that switch is on and the
  // file is there and not empty, otherwise the shipped file found through the search paths (both
  // through engine::FileUtils::getInstance()); then
  // decrypted with the settings key when the decrypt switch is on. None when no file was found or
  // the text does not decrypt.
  std::optional<std::string> readFile(const std::string& name) const;
  // readFile, then parse into `document`. False (document left as a null value or parse error)
  // when the file could not be read or is not JSON.
  bool readJson(const std::string& name, rapidjson::Document& document) const;
  // readJson, then the value of member "d" of the top-level object; a null value when the file
  // could not be read, is not a JSON object, or has no "d". The reference lives as long as
  // `document` (or, for the null value, for the whole process).
  const rapidjson::Value& loadSettingJson(const std::string& name, rapidjson::Document& document) const;

  // A sprite frame covering the whole of an image file, its texture loaded through the process
  // texture cache (so it needs a GL context). Null when the file cannot be found or decoded.
  static engine::RefPtr<engine::SpriteFrame> getSpriteFrame(const std::string& file);

  // --- Clock ------------------------------------------------------------------------------
  // Server time t (seconds) from a server answer; restarts the time elapsed since it.
  void setServerTime(std::uint32_t t);
  // Adds a frame's duration (seconds) to the time elapsed since the server time.
  void updateTimeDiff(double dt);
  // Whole seconds: server time + elapsed when a server has answered, else the device clock.
  std::uint32_t getTime() const;
  std::uint32_t getServerTime() const { return serverTime_; }
  double getTimeSinceServerTime() const { return timeSince_; }
  void setDeviceClock(DeviceClock clock);

  // --- Numbers ----------------------------------------------------------------------------
  // Decimal digits of the integer part of x; 1 for x below 10 (so for 0, negatives, NaN) and for
  // an infinite x, which has no digits to count.
  static int digitCount(double x);
  // x kept to n significant digits, rounded half away from zero (1234.5, 2 → 1200).
  static double roundSignificantDigit(double x, int n);
  // Short form of an amount: up to three digits as they are ("%0.1lf" when oneDecimal, else
  // "%0.0lf"), larger amounts divided into k, M, G, T, P, E, Z, Y with up to `digits` significant
  // digits and at most maxDecimals (0 to 3) decimals, then sep and the unit letter. upper turns
  // every ASCII letter of the result to upper case.
  //
  // In the scientific and engineering notations (setNumberNotation) the same amounts are written
  // as a mantissa, sep and "e" with the exponent instead: scientific with one digit before the
  // point and up to digits − 1 decimals (1.23e3), engineering with the short form's digits and an
  // exponent that is a multiple of three (12.35e3); up to three digits stay as they are.
  static std::string convertDoubleToShortForm(double x, int digits, bool oneDecimal, int maxDecimals,
                                              const std::string& sep, bool upper);
  static void setNumberNotation(NumberNotation notation);
  static NumberNotation getNumberNotation();
  // Duration as days, hours, minutes, seconds ("1h2m5s" with an empty sep; every part is the
  // number, sep, the letter, sep), non-zero parts only, at most maxUnits parts (−1: no limit);
  // zero seconds alone give "0s".
  static std::string convertDoubleToTimeShortForm(double seconds, int maxUnits, const std::string& sep, bool upper);

  // --- Integer packing (packets) ----------------------------------------------------------
  // Clears len bytes of dst and writes the low min(len, 4) bytes of value, least significant
  // first. With swap, a len of 4 or more has each whole group of four bytes reversed (a 4-byte
  // value becomes most significant first) and a len of 2 has its two bytes exchanged; lengths 1
  // and 3 stay as they are.
  static void convertIntToBinary(std::uint8_t* dst, int len, std::int32_t value, bool swap);
  // The inverse: len bytes of src, the swap undone, placed in the low bytes of value (the other
  // bytes 0).
  static void convertBinaryToInt(const std::uint8_t* src, int len, std::int32_t& value, bool swap);
  // Appends two lower-case hexadecimal digits per byte to out.
  static void convertBinaryToHexString(const std::uint8_t* data, int len, std::string& out);
  // The same text, for a debug trace (the game writes no log; the caller decides).
  static std::string printBinary(const std::uint8_t* data, int len);

  // --- Strings ----------------------------------------------------------------------------
  // Every occurrence of `from` (ASCII letters compared without case) replaced by `to`; an empty
  // `from` leaves s as it is.
  static std::string replaceAllOccurance(const std::string& s, const std::string& from, const std::string& to);
  // Every listed word removed from s, without regard to ASCII case.
  static std::string filterString(const std::string& s, const std::vector<std::string>& words);
  // Every "<br>" replaced by nl.
  static std::string changeNewLine(const std::string& s, const std::string& nl);
  // The first n characters of s counted in UTF-16 code units (a character outside the basic
  // plane counts 2 and is never cut in half); s itself when it is no longer; empty when s is not
  // valid UTF-8.
  static std::string utf8SubStr(const std::string& s, int n);
  // Shows s in the label, cut to fit `width` (points in the label's parent, so the label's own
  // scale counts): the whole text when it fits, else the longest beginning that fits with "..."
  // after it, the "..." measured with it. When not even one character and "..." fit, that is
  // what shows. Whole characters only.
  static void trimLabelWithLength(engine::Label* label, const std::string& s, float width);

  // --- Device -----------------------------------------------------------------------------
  // The device identity used in account packets: the start-up manager's derived key; empty
  // when no application context is registered.
  static std::string getUUID();
  // The host's network state; false when the host cannot tell.
  static bool isNetworkAvailable();

private:
  std::optional<std::string> decryptText(const std::string& text) const;

  std::string key_;
  bool writableFirst_ = false;
  bool decrypt_ = true;
  std::uint32_t serverTime_ = 0;
  double timeSince_ = 0.0;
  DeviceClock deviceClock_;
};

}  // namespace zkextension
