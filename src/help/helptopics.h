#pragma once

#include <QString>

// The topics of the Instructions page, by the button that shows each.
enum class HelpTopic { GettingStarted, AddToList, RemoveSelected, MinimizeToTray };

// A topic's text as the page shows it: translated, and with one line end per
// paragraph break.
QString helpTopicText(HelpTopic topic);
