#include "PlacementFit.h"

#include <algorithm>
#include <cstdint>

namespace tavrin {
namespace {

// The frame's top rows that count as its title bar, and the piece of them that has to lie on
// a screen for the mouse to take hold of it.
constexpr std::int64_t kTitleBarHeight = 24;
constexpr std::int64_t kGripWidth = 48;
constexpr std::int64_t kGripHeight = 12;

// A rectangle in 64 bits, so that no damaged value overflows a width or a distance.
struct Box {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;

  explicit Box(const PlacementRect& r)
      : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
  Box(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b)
      : left(l), top(t), right(r), bottom(b) {}

  std::int64_t Width() const { return std::max<std::int64_t>(right - left, 0); }
  std::int64_t Height() const { return std::max<std::int64_t>(bottom - top, 0); }
};

Box Intersection(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// The square of the gap between two rectangles, 0 where they touch or overlap; in floating
// point, since the square of a gap between damaged values overflows 64 bits.
double GapSquared(const Box& a, const Box& b) {
  const auto gap = [](std::int64_t from, std::int64_t to) {
    return static_cast<double>(std::max<std::int64_t>(to - from, 0));
  };
  const double dx = std::max(gap(a.right, b.left), gap(b.right, a.left));
  const double dy = std::max(gap(a.bottom, b.top), gap(b.bottom, a.top));
  return dx * dx + dy * dy;
}

std::int64_t Overlap(const Box& a, const Box& b) {
  const Box common = Intersection(a, b);
  return common.Width() * common.Height();
}

// The work area the frame lies on most; where it lies on none, the nearest; the first of equals.
const PlacementRect& HomeArea(const Box& frame, std::span<const PlacementRect> areas) {
  const auto most = std::max_element(areas.begin(), areas.end(), [&](const auto& a, const auto& b) {
    return Overlap(frame, Box(a)) < Overlap(frame, Box(b));
  });
  if (Overlap(frame, Box(*most)) > 0) return *most;
  return *std::min_element(areas.begin(), areas.end(), [&](const auto& a, const auto& b) {
    return GapSquared(frame, Box(a)) < GapSquared(frame, Box(b));
  });
}

bool TitleBarReachable(const Box& frame, std::span<const PlacementRect> areas) {
  const Box title_bar(frame.left, frame.top, frame.right,
                      frame.top + std::min(kTitleBarHeight, frame.Height()));
  const std::int64_t grip_width = std::min(kGripWidth, frame.Width());
  return std::any_of(areas.begin(), areas.end(), [&](const PlacementRect& area) {
    const Box grip = Intersection(title_bar, Box(area));
    return grip.Width() > 0 && grip.Width() >= grip_width && grip.Height() > 0 &&
           grip.Height() >= std::min(kGripHeight, title_bar.Height());
  });
}

}  // namespace

PlacementRect FitToWorkAreas(const PlacementRect& frame,
                             std::span<const PlacementRect> work_areas) {
  if (work_areas.empty()) return frame;
  const Box box(frame);
  const Box home(HomeArea(box, work_areas));
  const bool fits = box.Width() <= home.Width() && box.Height() <= home.Height();
  if (fits && TitleBarReachable(box, work_areas)) return frame;

  const std::int64_t width = std::min(box.Width(), home.Width());
  const std::int64_t height = std::min(box.Height(), home.Height());
  const std::int64_t left = std::max(home.left, std::min(box.left, home.right - width));
  const std::int64_t top = std::max(home.top, std::min(box.top, home.bottom - height));
  // Within the work area, so within int.
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + width),
          static_cast<int>(top + height)};
}

}  // namespace tavrin
