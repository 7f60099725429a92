<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Form1</name>
    <message>
        <source>Rink</source>
        <translation>Terrain</translation>
    </message>
    <message>
        <source>Move the mouse over the rink to play the red paddle in the lower half</source>
        <translation>Déplacez la souris sur le terrain pour jouer le maillet rouge, dans la moitié du bas</translation>
    </message>
    <message>
        <source>CPU skill</source>
        <translation>Niveau de l’ordinateur</translation>
    </message>
    <message>
        <source>Red score %1</source>
        <translation>Score des rouges : %1</translation>
    </message>
    <message>
        <source>Blue score %1</source>
        <translation>Score des bleus : %1</translation>
    </message>
    <message>
        <source>Red goal</source>
        <translation>But des rouges</translation>
    </message>
    <message>
        <source>Blue goal</source>
        <translation>But des bleus</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 à %2</translation>
    </message>
</context>
</TS>
