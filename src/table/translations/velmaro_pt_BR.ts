<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>Form1</name>
    <message>
        <source>Rink</source>
        <translation>Mesa</translation>
    </message>
    <message>
        <source>Move the mouse over the rink to play the red paddle in the lower half</source>
        <translation>Mova o mouse sobre a mesa para jogar com o rebatedor vermelho na metade de baixo</translation>
    </message>
    <message>
        <source>CPU skill</source>
        <translation>Habilidade da CPU</translation>
    </message>
    <message>
        <source>Red score %1</source>
        <translation>Placar do vermelho: %1</translation>
    </message>
    <message>
        <source>Blue score %1</source>
        <translation>Placar do azul: %1</translation>
    </message>
    <message>
        <source>Red goal</source>
        <translation>Gol do vermelho</translation>
    </message>
    <message>
        <source>Blue goal</source>
        <translation>Gol do azul</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 a %2</translation>
    </message>
</context>
</TS>
