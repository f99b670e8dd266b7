// Source text of constant tables for the instrument's firmware build, made
// from the layout the simulated instrument holds now (Cfg): the item location
// and option tables, and the engine monitor and flight page tables of one
// page. The text is typed constant arrays, `Name: array[0..N] of byte = (...);`,
// numbers in decimal or as "$" and two upper-case hex digits, every line
// ending with carriage return and line feed.
#pragma once

#include <string>
#include <string_view>

namespace kelva {

// Headers of the two positions files: "ItemLocation1" ... or
// "E2ItemLocation1" ... (the prefix "" or "E2").
std::string PositionsSource(std::string_view prefix);

// The engine monitor page table (page 1 or 2) named `name`.
std::string EmsPageSource(std::string_view name, int page);
// The flight page table (page 1 or 2): 28 items and 20 labels.
std::string PFlightPageSource(std::string_view name, int page);

// The table name of a chosen file: its name without the folder and without
// its last four characters (".pas"); a name of four or fewer gives "".
std::string TableNameOfFile(std::string_view path);

// Whether `name` can name a table in the generated source: a Pascal
// identifier (a letter or "_", then letters, digits and "_", at most 127
// characters) that is not a reserved word and does not take the name of
// what the tables use (TItemLocation, NumberOfItems, byte, ...).
bool IsUsableTableName(std::string_view name);

}  // namespace kelva
