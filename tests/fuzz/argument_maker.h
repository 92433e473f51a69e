#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

#include "automation/dispatch_table.h"
#include "automation/type_library.h"
#include "tests/fuzz/held_objects.h"

namespace fuzz {

// Makes the arguments of fuzzed calls: of the member's own signature with values at
// and beyond every bound (extremes, negatives, NaN, empty and over-long texts,
// released and foreign object paths), or of a shape the member does not take.
class ArgumentMaker {
 public:
  using PathPicker = std::function<QString()>;  // a path some other client was handed

  ArgumentMaker(const automation::TypeLibrary& library, Random& random, const HeldObjects& held, PathPicker foreign);

  QVariantList Fitting(const automation::DispatchMember& member);
  // One value of another type, one too few or too many.
  QVariantList Misfitting(const automation::DispatchMember& member);

  QVariant Value(const automation::ArgInfo& arg);
  QString Text();
  QString Path();

 private:
  QVariant AnyTyped();  // a value of a random wire type
  bool OneIn(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_) == 0; }
  template <class T>
  T Choose(std::initializer_list<T> items) {
    return items.begin()[std::uniform_int_distribution<size_t>(0, items.size() - 1)(random_)];
  }

  const automation::TypeLibrary& library_;
  Random& random_;
  const HeldObjects& held_;
  PathPicker foreign_;
};

}  // namespace fuzz
