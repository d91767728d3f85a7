// What the game's queries (SqlStorage) hand a SQL backend and get back, whatever the backend:
// the parameters of one statement, in order, and one row of its answer. Values are only ever
// bound as parameters, never pasted into the SQL text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace server {

// The parameters of one statement: ?1 is the first added. A text parameter is characters, a
// blob parameter any bytes (the backend sends each as its database expects them). A string the
// caller holds is referred to, not copied: it must outlive the statement's run, as it does when
// the parameters are built in the call that runs it; a temporary string is kept here.
class SqlParams {
public:
  enum class Kind { Integer, Real, Text, Blob };
  // Only the member of its kind is set.
  struct Value {
    Kind kind;
    std::int64_t integer;
    double real;
    std::string_view bytes;  // text or blob
  };
  // More than any statement of the storage takes (a player's status takes 17).
  static constexpr std::size_t kMaxValues = 20;

  SqlParams() = default;
  // Values may refer to strings kept inside: the parameters stay where they were built.
  SqlParams(const SqlParams&) = delete;
  SqlParams& operator=(const SqlParams&) = delete;

  SqlParams& add(std::int64_t v) { return push(Kind::Integer).integer = v, *this; }
  SqlParams& add(std::uint32_t v) { return add(static_cast<std::int64_t>(v)); }
  SqlParams& add(std::int32_t v) { return add(static_cast<std::int64_t>(v)); }
  SqlParams& add(std::uint64_t v) { return add(static_cast<std::int64_t>(v)); }
  SqlParams& add(double v) { return push(Kind::Real).real = v, *this; }
  SqlParams& add(const std::string& text) { return push(Kind::Text).bytes = text, *this; }
  SqlParams& add(std::string&& text) {
    const std::string_view kept = keep(std::move(text));
    return push(Kind::Text).bytes = kept, *this;
  }
  SqlParams& add(const char*) = delete;  // a literal belongs in the SQL text
  SqlParams& blob(const std::string& bytes) { return push(Kind::Blob).bytes = bytes, *this; }
  SqlParams& blob(std::string&& bytes) {
    const std::string_view kept = keep(std::move(bytes));
    return push(Kind::Blob).bytes = kept, *this;
  }
  // A count or a limit.
  SqlParams& size(std::size_t v) { return add(static_cast<std::int64_t>(v)); }

  std::size_t count() const { return count_; }
  bool overflowed() const { return overflowed_; }
  const Value& operator[](std::size_t i) const { return values_[i]; }

private:
  Value& push(Kind kind) {
    // A statement with more parameters is a programming error: the extra values are dropped and
    // the backends refuse to run the statement (overflowed()).
    if (count_ == kMaxValues) overflowed_ = true;
    Value& v = count_ < kMaxValues ? values_[count_++] : overflow_;
    v.kind = kind;
    return v;
  }
  // Keeps a string for the value about to be added (where it stays while the parameters live).
  std::string_view keep(std::string&& s) {
    kept_.push_front(std::move(s));
    return kept_.front();
  }
  // Left unset until added: most statements take a few of them, and these are built for each.
  std::array<Value, kMaxValues> values_;
  std::size_t count_ = 0;
  Value overflow_;
  std::forward_list<std::string> kept_;
  bool overflowed_ = false;
};

// One row of an answer; columns count from 0. Integers and reals convert as the database does.
class SqlRow {
public:
  virtual std::int64_t integer(int column) const = 0;
  virtual double real(int column) const = 0;
  virtual std::string text(int column) const = 0;
  virtual std::string blob(int column) const = 0;

  std::uint32_t u32(int column) const { return static_cast<std::uint32_t>(integer(column)); }
  std::int32_t i32(int column) const { return static_cast<std::int32_t>(integer(column)); }
  std::uint64_t u64(int column) const { return static_cast<std::uint64_t>(integer(column)); }

protected:
  ~SqlRow() = default;
};

// What a query calls for each row: returns whether it wants the next one. A reference to a
// callable that outlives the call, without the allocation a std::function may make.
class SqlRowVisitor {
public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, SqlRowVisitor>>>
  SqlRowVisitor(F&& f)  // NOLINT(google-explicit-constructor): passed as a lambda
      : target_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* t, const SqlRow& row) { return bool((*static_cast<std::remove_reference_t<F>*>(t))(row)); }) {}
  bool operator()(const SqlRow& row) const { return call_(target_, row); }

private:
  void* target_;
  bool (*call_)(void*, const SqlRow&);
};

}  // namespace server
