#include "net/msgpack/Factory.h"

#include "net/msgpack/TypeByte.h"

#include <bit>
#include <cmath>

namespace MsgPack {

namespace {

std::unique_ptr<Number> numberOf(std::uint8_t typeByte, std::uint64_t value, unsigned count) {
  return Number::fromBits(typeByte, value, count);
}

}  // namespace

std::unique_ptr<Primitive> Factory() {
  return std::make_unique<Primitive>(Primitive::kNil);
}

std::unique_ptr<Primitive> Factory(bool value) {
  return std::make_unique<Primitive>(value ? Primitive::kTrue : Primitive::kFalse);
}

std::unique_ptr<Number> Factory(long long value) {
  const auto raw = static_cast<std::uint64_t>(value);
  // A fixint is the low byte of the two's complement pattern, so -32 becomes E0. Above 127 only
  // wider signed forms fit: 200 is written D1 00 C8.
  if (value >= -32 && value <= 127) return numberOf(static_cast<std::uint8_t>(raw & 0xFF), 0, 0);
  if (value >= -128 && value <= 127) return numberOf(0xD0, raw, 1);
  if (value >= -32768 && value <= 32767) return numberOf(0xD1, raw, 2);
  if (value >= -2147483648LL && value <= 2147483647LL) return numberOf(0xD2, raw, 4);
  return numberOf(0xD3, raw, 8);
}

std::unique_ptr<Number> Factory(float value) {
  return numberOf(0xCA, std::bit_cast<std::uint32_t>(value), 4);
}

std::unique_ptr<Number> Factory(double value) {
  return numberOf(0xCB, std::bit_cast<std::uint64_t>(value), 8);
}

std::unique_ptr<String> Factory(const char* text) {
  if (!text) return std::make_unique<String>();
  return std::make_unique<String>(std::string(text));
}

std::unique_ptr<String> Factory(const std::string& text) {
  return std::make_unique<String>(text);
}

std::unique_ptr<Number> truncatedInteger(double value) {
  // NaN compares false with everything, so without its own test it would pass both range checks
  // and reach a conversion that is undefined for it.
  if (std::isnan(value) || value <= 0.0) return Factory(0ULL);
  if (value >= 18446744073709551616.0) return Factory(~0ULL);
  return Factory(static_cast<unsigned long long>(value));  // conversion truncates toward zero
}

}  // namespace MsgPack
