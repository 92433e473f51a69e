<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en_US">
<context>
    <name>tinyqj::TinyQJ</name>
    <message>
        <source>Speaker Configuration</source>
        <translation>Configuration haut-parleurs</translation>
    </message>
    <message>
        <source>Headphone</source>
        <translation>Ecouteur</translation>
    </message>
    <message>
        <source>Desktop Speaker</source>
        <translation>Desktop parleur</translation>
    </message>
    <message>
        <source>Quadraphonic</source>
        <translation>Quadrophonique</translation>
    </message>
    <message>
        <source>5.1 surround sound</source>
        <translation>5.1 surround sound</translation>
    </message>
    <message>
        <source>Mic Selection</source>
        <translation>Sélection micro</translation>
    </message>
    <message>
        <source>Front Mic</source>
        <translation>Devant micro</translation>
    </message>
    <message>
        <source>Rear Mic</source>
        <translation>Derrière micro</translation>
    </message>
    <message>
        <source>Center/LFE swap</source>
        <translation>échange Centre/LFE</translation>
    </message>
    <message>
        <source>Front Headphone</source>
        <translation>Devant ecouteur</translation>
    </message>
    <message>
        <source>Rear Headphone</source>
        <translation>Derrière  ecouteur</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler </translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer </translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Mic In</source>
        <translation>Mic In</translation>
    </message>
    <message>
        <source>Stereo L/R Out</source>
        <translation>Stereo L/R Out</translation>
    </message>
    <message>
        <source>Stereo L/R In</source>
        <translation>Stereo L/R In</translation>
    </message>
    <message>
        <source>Surround L/R Out</source>
        <translation>Surround L/R Out</translation>
    </message>
    <message>
        <source>Center/LFE Out</source>
        <translation>Center/LFE Out</translation>
    </message>
    <message>
        <source>SPDIF In</source>
        <translation>SPDIF In</translation>
    </message>
    <message>
        <source>SPDIF Out</source>
        <translation>SPDIF Out</translation>
    </message>
</context>
</TS>
