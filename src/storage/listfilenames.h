#pragma once

// Where a list file keeps the list: "value" under "numlines" is the last
// position, and each position's snippet is the key of that number under "text".
inline constexpr char kCountSection[] = "numlines";
inline constexpr char kCountKey[] = "value";
inline constexpr char kTextSection[] = "text";
// Where a save records which versions of the list it was made from (see
// listrecord.h): a section of our own, which the Windows version keeps as it
// keeps every section but those two.
inline constexpr char kRecordSection[] = "ancestry";
inline constexpr char kRecordListKey[] = "list";
inline constexpr char kRecordVersionKey[] = "version";
inline constexpr char kRecordFromKey[] = "from";
inline constexpr char kRecordSavesKey[] = "saves";
