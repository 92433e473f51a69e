// The description of the board around the socket, kept for front ends and the
// settings; the jack's own logic does not use it.
#include "VexoSrv/sensing/jack.h"

namespace vexosrv {

using automation::Status;

// Each pair below reads or writes one board_ field through Get and Set; neither side checks the
// value here. A put passes on whatever the caller gives, and a get before any put returns the
// JackBoardOptions default, which is cst0330 for the capacitor size.
Status Jack::do_get_OutputCapSize(CapSizeTable* value) { return Get(value, board_.outputCapSize); }
Status Jack::do_put_OutputCapSize(CapSizeTable value) { return Set(board_.outputCapSize, value); }
// This defaults to 1. The flags are plain int32_t, so this code does not narrow a put of 2 to 1.
Status Jack::do_get_ImpedanceGtrThan16k(int32_t* value) { return Get(value, board_.impedanceGtrThan16k); }
Status Jack::do_put_ImpedanceGtrThan16k(int32_t value) { return Set(board_.impedanceGtrThan16k, value); }
Status Jack::do_get_IsolatedSwitch(int32_t* value) { return Get(value, board_.isolatedSwitch); }
Status Jack::do_put_IsolatedSwitch(int32_t value) { return Set(board_.isolatedSwitch, value); }
Status Jack::do_get_FiveOhmResistorPresent(int32_t* value) { return Get(value, board_.fiveOhmResistorPresent); }
Status Jack::do_put_FiveOhmResistorPresent(int32_t value) { return Set(board_.fiveOhmResistorPresent, value); }
// StereoMic, NotCrossconnected, DirectConnect and SameCapOnBothChannels also start at 1; the other
// flags start at 0.
Status Jack::do_get_StereoMic(int32_t* value) { return Get(value, board_.stereoMic); }
Status Jack::do_put_StereoMic(int32_t value) { return Set(board_.stereoMic, value); }
Status Jack::do_get_NotCrossconnected(int32_t* value) { return Get(value, board_.notCrossconnected); }
Status Jack::do_put_NotCrossconnected(int32_t value) { return Set(board_.notCrossconnected, value); }
Status Jack::do_get_LoopThru(int32_t* value) { return Get(value, board_.loopThru); }
Status Jack::do_put_LoopThru(int32_t value) { return Set(board_.loopThru, value); }
Status Jack::do_get_DirectConnect(int32_t* value) { return Get(value, board_.directConnect); }
Status Jack::do_put_DirectConnect(int32_t value) { return Set(board_.directConnect, value); }
Status Jack::do_get_SameCapOnBothChannels(int32_t* value) { return Get(value, board_.sameCapOnBothChannels); }
Status Jack::do_put_SameCapOnBothChannels(int32_t value) { return Set(board_.sameCapOnBothChannels, value); }
Status Jack::do_get_ExtendedXtalk(int32_t* value) { return Get(value, board_.extendedXtalk); }
Status Jack::do_put_ExtendedXtalk(int32_t value) { return Set(board_.extendedXtalk, value); }
// The front-panel header flag is kept like the others: the installation sets it as a number and
// the settings read it back.
Status Jack::do_get_HasIntelFrontPanelHeader(int32_t* value) { return Get(value, board_.hasIntelFrontPanelHeader); }
Status Jack::do_put_HasIntelFrontPanelHeader(int32_t value) { return Set(board_.hasIntelFrontPanelHeader, value); }
// The two S/PDIF wiring flags are separate fields. Setting SpdifInTiedToRing does not change
// SpdifOutTiedToTip, and both may be 1 at once.
Status Jack::do_get_SpdifInTiedToRing(int32_t* value) { return Get(value, board_.spdifInTiedToRing); }
Status Jack::do_put_SpdifInTiedToRing(int32_t value) { return Set(board_.spdifInTiedToRing, value); }
Status Jack::do_get_SpdifOutTiedToTip(int32_t* value) { return Get(value, board_.spdifOutTiedToTip); }
Status Jack::do_put_SpdifOutTiedToTip(int32_t value) { return Set(board_.spdifOutTiedToTip, value); }

}  // namespace vexosrv
