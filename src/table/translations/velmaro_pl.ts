<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>Form1</name>
    <message>
        <source>Rink</source>
        <translation>Stół</translation>
    </message>
    <message>
        <source>Move the mouse over the rink to play the red paddle in the lower half</source>
        <translation>Poruszaj myszą nad stołem, aby grać czerwonym odbijakiem w dolnej połowie</translation>
    </message>
    <message>
        <source>CPU skill</source>
        <translation>Poziom komputera</translation>
    </message>
    <message>
        <source>Red score %1</source>
        <translation>Wynik czerwonych: %1</translation>
    </message>
    <message>
        <source>Blue score %1</source>
        <translation>Wynik niebieskich: %1</translation>
    </message>
    <message>
        <source>Red goal</source>
        <translation>Gol dla czerwonych</translation>
    </message>
    <message>
        <source>Blue goal</source>
        <translation>Gol dla niebieskich</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 do %2</translation>
    </message>
</context>
</TS>
