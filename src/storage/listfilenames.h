#pragma once

// Where a list file keeps the list: "value" under "numlines" is the last
// position, and each position's snippet is the key of that number under "text".
inline constexpr char kCountSection[] = "numlines";
inline constexpr char kCountKey[] = "value";
inline constexpr char kTextSection[] = "text";
