<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>Form1</name>
    <message>
        <source>Rink</source>
        <translation>Tavolo</translation>
    </message>
    <message>
        <source>Move the mouse over the rink to play the red paddle in the lower half</source>
        <translation>Muovi il mouse sul tavolo per giocare con la mazza rossa nella metà inferiore</translation>
    </message>
    <message>
        <source>CPU skill</source>
        <translation>Abilità della CPU</translation>
    </message>
    <message>
        <source>Red score %1</source>
        <translation>Punteggio rosso: %1</translation>
    </message>
    <message>
        <source>Blue score %1</source>
        <translation>Punteggio blu: %1</translation>
    </message>
    <message>
        <source>Red goal</source>
        <translation>Gol del rosso</translation>
    </message>
    <message>
        <source>Blue goal</source>
        <translation>Gol del blu</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 a %2</translation>
    </message>
</context>
</TS>
