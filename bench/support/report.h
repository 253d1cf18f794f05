#pragma once

// One layout for every benchmark's figures: ours and the tool doing the same work side by side,
// their ratio, and the aim with whether this run met it.

#include <QString>

namespace yyf::bench {

struct Aim {
  enum class Op { None, AtMost, Below, AtLeast };
  Op op = Op::None;
  double bound = 0;
  QString note;  // said instead of a bound, or after it

  static Aim atMost(double bound) { return {Op::AtMost, bound, {}}; }
  static Aim below(double bound) { return {Op::Below, bound, {}}; }
  static Aim atLeast(double bound) { return {Op::AtLeast, bound, {}}; }
  static Aim info(const QString& note = {}) { return {Op::None, 0, note}; }
};

// A heading with the load average, as the figures of a shared machine depend on it.
void section(const QString& title);
void note(const QString& text);

// ours / theirs, the two in the same unit.
void compare(const QString& what, double ours, const QString& against, double theirs,
             const QString& unit, const Aim& aim);
// theirs / ours: how many times faster ours is.
void speedUp(const QString& what, double ours, const QString& against, double theirs,
             const QString& unit, const Aim& aim);
// One figure, against its aim if it has one.
void figure(const QString& what, double value, const QString& unit, const Aim& aim);

}  // namespace yyf::bench
