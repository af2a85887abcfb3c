#pragma once

#include <array>
#include <cstddef>
#include <utility>

// A table written as {key, value} pairs, one for every value of an enum in
// the enum's order, and kept in the program as the values alone, looked up
// by the key's number. The pairs themselves are only read by the compiler:
// InKeyOrder, checked with static_assert, proves that entry i holds key i
// and that the last entry holds the enum's last value, so a table cannot
// silently skip, repeat or shift a key, nor end early.
template <typename Key, typename Value>
struct Keyed {
  Key key;
  Value value;
};

template <typename Key, typename Value, std::size_t Count>
constexpr bool InKeyOrder(const Keyed<Key, Value> (&pairs)[Count], Key last) {
  if (static_cast<std::size_t>(last) + 1 != Count) return false;
  for (std::size_t i = 0; i < Count; ++i) {
    if (static_cast<std::size_t>(pairs[i].key) != i) return false;
  }
  return true;
}

template <typename Key, typename Value, std::size_t Count, std::size_t... I>
constexpr std::array<Value, Count> ValuesInOrder(
    const Keyed<Key, Value> (&pairs)[Count],
    std::index_sequence<I...> /*indices*/) {
  return {{pairs[I].value...}};
}

template <typename Key, typename Value, std::size_t Count>
constexpr std::array<Value, Count> ValuesByKey(
    const Keyed<Key, Value> (&pairs)[Count]) {
  return ValuesInOrder(pairs, std::make_index_sequence<Count>());
}
