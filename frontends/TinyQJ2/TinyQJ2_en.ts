<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>tinyqj::TinyQJ</name>
    <message>
        <source>Speaker Configuration</source>
        <translation>Speaker Configuration</translation>
    </message>
    <message>
        <source>Headphone</source>
        <translation>Headphone</translation>
    </message>
    <message>
        <source>Desktop Speaker</source>
        <translation>Desktop Speaker</translation>
    </message>
    <message>
        <source>Quadraphonic</source>
        <translation>Quadraphonic</translation>
    </message>
    <message>
        <source>5.1 surround sound</source>
        <translation>5.1 surround sound</translation>
    </message>
    <message>
        <source>Mic Selection</source>
        <translation>Mic Selection</translation>
    </message>
    <message>
        <source>Front Mic</source>
        <translation>Front Mic</translation>
    </message>
    <message>
        <source>Rear Mic</source>
        <translation>Rear Mic</translation>
    </message>
    <message>
        <source>Center/LFE swap</source>
        <translation>Center/LFE swap</translation>
    </message>
    <message>
        <source>Front Headphone</source>
        <translation>Front Headphone</translation>
    </message>
    <message>
        <source>Rear Headphone</source>
        <translation>Rear Headphone</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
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
