#pragma once
// The driver: one command per line in, one line of JSON out. It plays the real game on the
// virtual clock; docs/driver.md lists the commands.
#include <functional>
#include <map>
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

// Extra commands (the window build adds `shot`; the game may add its own). The handler gets
// the rest of the line and returns the JSON members to add (without braces), or throws
// std::runtime_error with the message to report.
using Command = std::function<std::string(const std::string& args)>;
void addCommand(const std::string& name, Command command);

// Moves the local clock without running the game.
using ClockMover = std::function<void(const std::string& how)>;
void setClockMover(ClockMover mover);

// Runs one command line and returns its answer (one line of JSON, no newline).
std::string execute(const std::string& line);
// True once `quit` has been read.
bool quitRequested();

// Finding objects the way the driver names them: an id, "img:FILE" or "text:TEXT", with "#N".
display::Object* find(const std::string& name);
// Every visible object in reading order (top to bottom, then left to right).
std::vector<display::Object*> visibleObjects();

}  // namespace driver
