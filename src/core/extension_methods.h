// extension_methods.h — the shared helpers every screen uses: money and countdown text.
//
// Who calls it: the panels and labels of every subsystem (cash labels, prices, boost and offer countdowns).
// The label-writing overloads join these once the interface model is in place.
//
//   CashText(1500)        -> "$1.5k"    CashText(1234567) -> "$1.23M"   CashText(999) -> "$999"
//   CountDownText(307.9f) -> "05:07"    CountDownText(7500) -> "125:00"
#pragma once

#include <string>

namespace Scripts::Helpers {

class ExtensionMethods {
 public:
  // "$" + the amount: below 1000 the integer itself (negative amounts included); up to 999999 in thousands
  // with "k"; above in millions with "M". Thousands and millions are divided in single precision, rounded
  // to two decimals (ties to even) and printed in the shortest form, always with a '.' separator.
  static std::string CashText(int cashPrice);

  // "{minutes:00}:{seconds:00}" with minutes = floor(t / 60) and seconds = floor(t mod 60). A negative or
  // non-finite time shows as 00:00; minutes take as many digits as they need.
  static std::string CountDownText(float timeToDisplay);

  // The reward buttons' countdown: the same text as CountDownText.
  static std::string DisplayTimeText(float timeToDisplay) { return CountDownText(timeToDisplay); }
};

}  // namespace Scripts::Helpers
