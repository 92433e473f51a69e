<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>tinyqj::TinyQJ</name>
    <message>
        <source>Speaker Configuration</source>
        <translation>Lautsprecher Konfiguration</translation>
    </message>
    <message>
        <source>Headphone</source>
        <translation>Kopfhörer</translation>
    </message>
    <message>
        <source>Desktop Speaker</source>
        <translation>Desktop Lautsprecher</translation>
    </message>
    <message>
        <source>Quadraphonic</source>
        <translation>Quadrophonie</translation>
    </message>
    <message>
        <source>5.1 surround sound</source>
        <translation>5.1 surround sound</translation>
    </message>
    <message>
        <source>Mic Selection</source>
        <translation>Microphone Auswahl </translation>
    </message>
    <message>
        <source>Front Mic</source>
        <translation>Micro vorne</translation>
    </message>
    <message>
        <source>Rear Mic</source>
        <translation>Micro hinten</translation>
    </message>
    <message>
        <source>Center/LFE swap</source>
        <translation>Center/LFE vertauschen</translation>
    </message>
    <message>
        <source>Front Headphone</source>
        <translation>Kopfhörer vorne</translation>
    </message>
    <message>
        <source>Rear Headphone</source>
        <translation>Kopfhörer hinten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Übernehmen</translation>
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
