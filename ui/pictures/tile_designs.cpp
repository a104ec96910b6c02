/*
 * Holds the fixed colours of the seven block designs and the six ring colours. Both tables are
 * looked up with at(), so a type outside 1..7 or a ring outside 0..5 throws std::out_of_range.
 */
#include "ui/pictures/tile_designs.h"

#include <array>

namespace kolbex::pictures {

namespace {
constexpr Pixel kRed = Rgb(213, 43, 43);
constexpr Pixel kOrange = Rgb(213, 128, 43);
constexpr Pixel kYellow = Rgb(213, 213, 43);
constexpr Pixel kGreen = Rgb(43, 213, 43);
constexpr Pixel kBlue = Rgb(43, 43, 213);
constexpr Pixel kPurple = Rgb(170, 43, 213);

// Each entry gives main, light and dark colours, an emblem, and whether the emblem's outline is
// sunken, which swaps light and dark; designs 5 to 7 are sunken.
constexpr std::array<TileDesign, 7> kDesigns{{
    {kRed, Rgb(234, 149, 149), Rgb(159, 32, 32), Emblem::Rings, false},
    {kRed, Rgb(234, 149, 149), Rgb(159, 32, 32), Emblem::Diamond, false},
    {kOrange, Rgb(234, 191, 149), Rgb(159, 96, 32), Emblem::Circle, false},
    {kYellow, Rgb(234, 234, 149), Rgb(155, 155, 36), Emblem::Square, false},
    {kGreen, Rgb(149, 234, 149), Rgb(32, 159, 32), Emblem::Circle, true},
    {kBlue, Rgb(149, 149, 234), Rgb(32, 32, 159), Emblem::Diamond, true},
    {kPurple, Rgb(213, 149, 234), Rgb(128, 32, 159), Emblem::Square, true},
}};

constexpr std::array<Pixel, 6> kRings{kRed, kOrange, kYellow, kGreen, kBlue, kPurple};
}  // namespace

// Type 1 maps to index 0.
const TileDesign& DesignOf(int type) { return kDesigns.at(std::size_t(type - 1)); }

Pixel RingColour(int ring) { return kRings.at(std::size_t(ring)); }

}  // namespace kolbex::pictures
