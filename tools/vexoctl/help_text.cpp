/*
 * Holds the text that --help prints. It lists the commands and options that completion.cpp offers,
 * describes OBJECT paths and VALUE words as the commands read them, and documents the exit
 * statuses 0 to 3 defined in exit_codes.h. It is a single raw string with no formatting done at
 * run time, so any change to a command, an option or an exit code has to be written into it by
 * hand.
 */
#include "tools/vexoctl/help_text.h"

namespace vexoctl {

// The raw string keeps its line breaks and indentation exactly as written, so the columns of the
// command and option lists must be aligned in the source itself; the text ends with a newline.
const char* const kHelpText = R"(Usage: vexoctl [OPTION...] COMMAND [ARG...]
  or:  vexoctl --help | -h | --version
Reads and changes the VexoSrv audio engine's objects on the session bus, calls
their methods and watches their events. The engine is started by the bus when
it does not run.

Commands:
  get OBJECT PROPERTY [INDEX...]        print a property
  put OBJECT PROPERTY [INDEX...] VALUE  change a property
  call OBJECT METHOD [ARG...]           call a method and print its out-values
  members OBJECT|INTERFACE              list the members and their types
  enum [NAME]                           list the names and values of the
                                        enumeration NAME, or every enumeration
  create PROGID                         create an object of a class
  jacks                                 list the jacks: location, colour, plug
                                        state, configuration, sensed device,
                                        mute reasons, recording input
  watch [--init] [--count N]            print the engine's events as they come,
                                        each line starting with its time
  sense [--init] [--count N] [--until-idle]
                                        follow jack sensing: a line whenever the
                                        sense manager's state or a sensed jack's
                                        attempt, readings, device or
                                        configuration, the jacks the policies
                                        mute, the recording input or the bass
                                        manager's bypass changes, and each
                                        JackChange event as it comes

Options:
  --json               print results as JSON: one object for get, put, call,
                       members and enum, one object per line for watch and
                       sense, an
                       array of objects for jacks
  --value              print the values alone, without names (jacks: one line
                       a jack, values apart by tabs)
  --timeout SECONDS    how long a call waits for the engine's answer (default
                       25 seconds); for watch and sense, how long to watch
  --init               watch, sense: call the Application's Init first;
                       watch: when the engine ends, start it again and watch on
  --count N            watch: end after N events; sense: after N JackChange
                       events
  --until-idle         sense: end when the sense manager is idle again after
                       a run
  --library NAME       work on the in-process library libNAME.so beside
                       vexoctl (kreq) instead of the engine: get, put, call,
                       members, create and enum; OBJECT is a class of the
                       library (SimpleEQ), made once for the run
  --then               (with --library) run the next command on the same
                       objects: --library kreq call SimpleEQ Init 1 10 --then
                       call SimpleEQ GetEqGain 0
  -h, --help           print this help and exit
  --version            print the version and exit

OBJECT is a path of properties from the Application: Application, Codecs/0,
Codecs/0/Pins/5, Jacks/2, EventLog, VexoSrvCP. A number after a collection
picks an item counting from 0: Jacks/0 is the first jack, the jack that
'kdrv22a-sim ctl jacks' lists as 0. A bus path (/com/brivanor/VexoSrv/...)
names an object directly.

VALUE and INDEX are numbers (decimal or 0x hex), texts, bus paths or null for
objects; a member that holds an enumeration also takes that enumeration's names
(vexoctl enum NAME lists them), and no other enumeration's. A text that starts
with '-' and a letter goes after '--'.

Results, and nothing else, go to standard output; messages go to standard
error. A member that answers S_FALSE (a normal "no") prints its values and
exits 0. When the engine has no driver, commands on the hardware say so on
standard error.

Exit status:
  0   done, S_FALSE included
  1   failed: the member returned an error status, or the bus or the engine
      could not be reached, or watch saw the engine end
  2   usage error
  3   the member returned another positive status, a driver error: its values
      are printed and the status is a warning on standard error

Examples:
  vexoctl get Application PollingPeriod
  vexoctl put Application SpeakerConfig kSpkrCfgQuad
  vexoctl --json get Codecs/0/Pins/1 Configuration
  vexoctl enum JackSense
  vexoctl watch --init
  vexoctl sense --init --until-idle
  vexoctl --library kreq call SimpleEQ Init 1 10 --then call SimpleEQ
          LoadBandSettingsFromRegistry 0 --then call SimpleEQ GetEqGain 0
)";

}  // namespace vexoctl
