/*
 * Names the program: kProgram for the single instance, kCaption for titles.
 */
#pragma once

namespace spkwiz {

inline constexpr char kProgram[] = "SpkWiz";
inline constexpr char kCaption[] = "Brivanor Speaker Wizard";

}  // namespace spkwiz
