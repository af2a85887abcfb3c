#pragma once

// One operation of a platform table: a function pointer that must be given.
// It has no default, so a table that leaves an operation out does not
// compile (a missing member of an aggregate would otherwise be a silent null
// pointer, and the compiler does not warn of one). Called like the function
// it holds.

#include <concepts>
#include <utility>

template <typename Function>
struct Operation;

// A plain record all the same: its one constructor is the conversion that
// lets a function fill it.
// NOLINTBEGIN(google-explicit-constructor,misc-non-private-member-variables-in-classes)
template <typename Result, typename... Parameters>
struct Operation<Result(Parameters...)> {
  using Pointer = Result (*)(Parameters...);

  // From a function, or a lambda without captures: implicit, so that a table
  // is filled and an operation replaced as a plain function pointer would be.
  template <typename Function>
  requires std::convertible_to<Function, Pointer>
  // cppcheck-suppress noExplicitConstructor
  constexpr Operation(Function function) : call(function) {}

  Result operator()(Parameters... parameters) const {
    return call(std::forward<Parameters>(parameters)...);
  }

  Pointer call;
};
// NOLINTEND(google-explicit-constructor,misc-non-private-member-variables-in-classes)
