// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// What a screen reader is told of the table beyond Qt's defaults: the game's window is a frame
// (a plain top-level widget would be a mere filler), and the skill slider a slider with its value
// and range (a scroll bar is what it looks like, not what it is). A QAccessible factory.
QAccessibleInterface* tableAccessible(const QString& className, QObject* object);
