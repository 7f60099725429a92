<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Form1</name>
    <message>
        <source>Rink</source>
        <translation>Mesa</translation>
    </message>
    <message>
        <source>Move the mouse over the rink to play the red paddle in the lower half</source>
        <translation>Mueve el ratón sobre la mesa para jugar con el mazo rojo en la mitad inferior</translation>
    </message>
    <message>
        <source>CPU skill</source>
        <translation>Nivel de la CPU</translation>
    </message>
    <message>
        <source>Red score %1</source>
        <translation>Marcador rojo: %1</translation>
    </message>
    <message>
        <source>Blue score %1</source>
        <translation>Marcador azul: %1</translation>
    </message>
    <message>
        <source>Red goal</source>
        <translation>Gol del rojo</translation>
    </message>
    <message>
        <source>Blue goal</source>
        <translation>Gol del azul</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 a %2</translation>
    </message>
</context>
</TS>
