<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Form1</name>
    <message>
        <source>Rink</source>
        <translation>Spielfeld</translation>
    </message>
    <message>
        <source>Move the mouse over the rink to play the red paddle in the lower half</source>
        <translation>Bewege die Maus über das Spielfeld, um den roten Schläger in der unteren Hälfte zu führen</translation>
    </message>
    <message>
        <source>CPU skill</source>
        <translation>CPU-Stärke</translation>
    </message>
    <message>
        <source>Red score %1</source>
        <translation>Punkte Rot: %1</translation>
    </message>
    <message>
        <source>Blue score %1</source>
        <translation>Punkte Blau: %1</translation>
    </message>
    <message>
        <source>Red goal</source>
        <translation>Tor für Rot</translation>
    </message>
    <message>
        <source>Blue goal</source>
        <translation>Tor für Blau</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 zu %2</translation>
    </message>
</context>
</TS>
