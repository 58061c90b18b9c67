#pragma once
// The driver: one command per line in, one line of JSON out. It plays the real game on the
// virtual clock; docs/driver.md lists the commands.
#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/value.h"

namespace driver {

// What the game lets the driver read: nullopt = no such key (an error), nothing = absent (null).
using Reader = std::function<std::optional<Value>(const std::string& key)>;
void setStateReader(Reader reader);  // `get`
void setSavedReader(Reader reader);  // `saved`

// A command's answer: the members that follow "ok":true, in order (an empty object or null
// for none).
using Answer = nlohmann::ordered_json;
// Every command is one entry in the driver's table: the driver's own, and those a backend or
// stand-in adds (the window build's `shot`, the photo picker's `pick`). The handler gets the rest
// of the line and returns its answer, or throws std::runtime_error with the message to report.
using Command = std::function<Answer(const std::string& args)>;
void addCommand(const std::string& name, Command command);

// Moves the local clock without running the game.
using ClockMover = std::function<void(const std::string& how)>;
void setClockMover(ClockMover mover);
// Lets `ms` go by on the local clock while the app is in the background: between `event suspend`
// and the next resume (or start) `wait` runs no frame, timer or sale, as on a phone, and only the
// date moves on. Without one, `wait` runs the game as in the foreground.
using TimeAway = std::function<void(double ms)>;
void setTimeAway(TimeAway away);

// Runs one command line and returns its answer (one line of JSON, no newline).
std::string execute(const std::string& line);
// One line of a driver script, as both stream drivers read them: a trailing CR is dropped, blank
// lines and `#` comments are skipped (false), a command is answered on `out`, one line, flushed
// (true). After `quit` the process ends as the platform would end it: no exit event, the scratch
// documents folder removed.
bool answerLine(std::string line, std::ostream& out);
// True once `quit` has been read.
bool quitRequested();
// Forgets the fingers held down, a `quit` read and a suspend (the readers, commands and clock
// mover stay): a fresh start for tests that play many games in one process.
void reset();

// Finding objects the way the driver names them (visible_objects.cpp): an id, "img:FILE" or
// "text:TEXT", with "#N".
display::Object* find(const std::string& name);
// Every visible object in reading order (top to bottom, then left to right).
std::vector<display::Object*> visibleObjects();

}  // namespace driver
