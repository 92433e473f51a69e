// Byte layouts of fixed-size blocks, declared once as tables of fields and
// used by both the writer and the reader of a block.
//
// A block's layout is LayoutOf<Block>::value (one `template <>` per block): for
// each member of the struct, the byte offset where it sits on the wire. The
// member's type gives its width: an integer or float (IEEE single), a std::array
// of those, or another struct that has a layout. Every multi-byte field is
// little-endian whatever the host order; StoreValue and LoadValue are the one
// place that says so. Encode leaves zeros where no field sits and readers ignore
// those bytes.
//
// A layout is checked at compile time wherever its block is encoded or decoded:
// fields are listed in wire order, do not overlap, stay inside the block, and
// name every member of the struct exactly once.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <tuple>
#include <type_traits>

namespace driver::wire {

// One member of Block at a byte offset.
template <typename Block, typename T>
struct Field {
  using Type = T;
  T Block::*member;
  size_t offset;
};

// The member type of a Field, from a (possibly const reference) Field type.
template <typename F>
using FieldType = typename std::remove_cvref_t<F>::Type;

template <typename Block, typename... T>
struct Layout {
  size_t size;  // bytes on the wire
  std::tuple<Field<Block, T>...> fields;
};

template <typename Block, typename... T>
constexpr Layout<Block, T...> MakeLayout(size_t size, Field<Block, T>... fields) {
  return {size, {fields...}};
}

// Given for every struct that goes on the wire:
//   template <> struct LayoutOf<X> { static constexpr auto value = MakeLayout(...); };
template <typename Block>
struct LayoutOf;

template <typename T>
struct IsStdArray : std::false_type {};
template <typename E, size_t N>
struct IsStdArray<std::array<E, N>> : std::true_type {};

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4);

template <typename T>
constexpr size_t WireWidth() {
  if constexpr (std::is_integral_v<T> || std::is_same_v<T, float>) {
    return sizeof(T);
  } else if constexpr (IsStdArray<T>::value) {
    return std::tuple_size_v<T> * WireWidth<typename T::value_type>();
  } else {
    return LayoutOf<T>::value.size;
  }
}

template <typename F>
constexpr size_t kFieldWidth = WireWidth<FieldType<F>>();

template <typename Block, typename T, typename U>
constexpr bool SameMember(const Field<Block, T>& a, const Field<Block, U>& b) {
  if constexpr (std::is_same_v<T, U>) {
    return a.member == b.member;
  } else {
    return false;
  }
}

// Coverage is counted in the struct's own sizes: with every member listed once
// they add up to sizeof(Block) exactly when the struct has no padding, so a
// member left out of the table cannot go unnoticed.
template <typename Block>
constexpr bool IsSoundLayout() {
  return std::apply(
      [](const auto&... field) {
        bool ordered = true;
        size_t end = 0;
        ((ordered = ordered && field.offset >= end,
          end = field.offset + kFieldWidth<decltype(field)>),
         ...);
        const size_t covered = (size_t{0} + ... + sizeof(FieldType<decltype(field)>));
        const auto timesListed = [&](const auto& one) {
          return (0 + ... + (SameMember(one, field) ? 1 : 0));
        };
        const bool eachOnce = ((timesListed(field) == 1) && ...);
        return ordered && end <= LayoutOf<Block>::value.size && covered == sizeof(Block) && eachOnce;
      },
      LayoutOf<Block>::value.fields);
}

template <typename Block>
void EncodeInto(const Block& block, std::span<uint8_t> out);
template <typename Block>
Block DecodeFrom(std::span<const uint8_t> in);

// `out` and `in` are exactly WireWidth<T>() bytes.
template <typename T>
void StoreValue(std::span<uint8_t> out, const T& value) {
  if constexpr (std::is_same_v<T, float>) {
    StoreValue(out, std::bit_cast<uint32_t>(value));
  } else if constexpr (std::is_integral_v<T>) {
    const auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
  } else if constexpr (IsStdArray<T>::value) {
    constexpr size_t width = WireWidth<typename T::value_type>();
    for (size_t i = 0; i < value.size(); ++i) StoreValue(out.subspan(i * width, width), value[i]);
  } else {
    EncodeInto(value, out);
  }
}

template <typename T>
T LoadValue(std::span<const uint8_t> in) {
  if constexpr (std::is_same_v<T, float>) {
    return std::bit_cast<float>(LoadValue<uint32_t>(in));
  } else if constexpr (std::is_integral_v<T>) {
    using Bits = std::make_unsigned_t<T>;
    Bits bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
      bits = static_cast<Bits>(bits | static_cast<Bits>(in[i]) << (8 * i));
    }
    return static_cast<T>(bits);
  } else if constexpr (IsStdArray<T>::value) {
    constexpr size_t width = WireWidth<typename T::value_type>();
    T values{};
    for (size_t i = 0; i < values.size(); ++i) {
      values[i] = LoadValue<typename T::value_type>(in.subspan(i * width, width));
    }
    return values;
  } else {
    return DecodeFrom<T>(in);
  }
}

// Writes the block's fields into the first LayoutOf<Block>::value.size bytes of
// `out`, leaving the bytes between fields as they are.
template <typename Block>
void EncodeInto(const Block& block, std::span<uint8_t> out) {
  static_assert(IsSoundLayout<Block>(),
                "layout fields out of order, overlapping, outside the block, or not each member once");
  constexpr auto& layout = LayoutOf<Block>::value;
  assert(out.size() >= layout.size);
  std::apply(
      [&](const auto&... field) {
        (StoreValue(out.subspan(field.offset, kFieldWidth<decltype(field)>), block.*field.member), ...);
      },
      layout.fields);
}

// Reads the block from the first LayoutOf<Block>::value.size bytes of `in`.
template <typename Block>
Block DecodeFrom(std::span<const uint8_t> in) {
  static_assert(IsSoundLayout<Block>(),
                "layout fields out of order, overlapping, outside the block, or not each member once");
  constexpr auto& layout = LayoutOf<Block>::value;
  assert(in.size() >= layout.size);
  Block block{};
  std::apply(
      [&](const auto&... field) {
        ((block.*field.member =
              LoadValue<FieldType<decltype(field)>>(in.subspan(field.offset, kFieldWidth<decltype(field)>))),
         ...);
      },
      layout.fields);
  return block;
}

// The whole block, zeros where no field sits.
template <typename Block>
std::array<uint8_t, LayoutOf<Block>::value.size> Encode(const Block& block) {
  std::array<uint8_t, LayoutOf<Block>::value.size> out{};
  EncodeInto(block, out);
  return out;
}

// The block from a buffer of exactly its size, else nothing.
template <typename Block>
std::optional<Block> Parse(std::span<const uint8_t> bytes) {
  if (bytes.size() != LayoutOf<Block>::value.size) return std::nullopt;
  return DecodeFrom<Block>(bytes);
}

}  // namespace driver::wire
