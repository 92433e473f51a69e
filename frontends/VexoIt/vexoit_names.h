#pragma once

namespace vexoit {

inline constexpr char kProgram[] = "VexoIt";
// The speaker wizard, a sibling in the program folder.
inline constexpr char kSpeakerWizard[] = "SpkWiz";
inline constexpr char kCaption[] = "Brivanor Quorant Jacks";

}  // namespace vexoit
