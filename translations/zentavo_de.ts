<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CsvFileDialog</name>
    <message>
        <source>CSV (comma, decimal point) (*.csv)</source>
        <translation>CSV (Komma, Dezimalpunkt) (*.csv)</translation>
    </message>
    <message>
        <source>CSV for this language&apos;s spreadsheets (*.csv)</source>
        <translation>CSV für die Tabellenkalkulation dieser Sprache (*.csv)</translation>
    </message>
</context>
<context>
    <name>FileFailureWarning</name>
    <message>
        <source>The file is write-protected (read-only).</source>
        <translation>Die Datei ist schreibgeschützt.</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>Sie ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>It is a folder, not a file.</source>
        <translation>Das ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>It is a pipe (FIFO), not a regular file.</source>
        <translation>Das ist eine Pipe (FIFO), keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>It is a socket, not a regular file.</source>
        <translation>Das ist ein Socket, keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>It is a device, not a regular file.</source>
        <translation>Das ist ein Gerät, keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>It was replaced by another file while it was opened.</source>
        <translation>Sie wurde beim Öffnen durch eine andere Datei ersetzt.</translation>
    </message>
    <message>
        <source>Zentavo Config. Set.</source>
        <translation>Zentavo – Einstellungen</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1:
%2</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden:
%2</translation>
    </message>
    <message>
        <source>Zentavo File Save</source>
        <translation>Zentavo – Speichern</translation>
    </message>
    <message>
        <source>The report could not be saved to %1.

%2</source>
        <translation>Der Bericht konnte nicht in %1 gespeichert werden.

%2</translation>
    </message>
    <message>
        <source>Zentavo Data Read</source>
        <translation>Zentavo – Datei lesen</translation>
    </message>
    <message>
        <source>The file %1 could not be read.

%2</source>
        <translation>Die Datei %1 konnte nicht gelesen werden.

%2</translation>
    </message>
    <message>
        <source>The laps could not be saved to %1.

%2</source>
        <translation>Die Runden konnten nicht in %1 gespeichert werden.

%2</translation>
    </message>
    <message>
        <source>It is larger than 16 MiB, more than the viewer shows.</source>
        <translation>Sie ist größer als 16 MiB, mehr als der Betrachter zeigt.</translation>
    </message>
    <message>
        <source>It is empty.</source>
        <translation>Sie ist leer.</translation>
    </message>
    <message>
        <source>It is no lap report.</source>
        <translation>Sie ist kein Rundenbericht.</translation>
    </message>
    <message>
        <source>It is larger than 16 MiB.</source>
        <translation>Sie ist größer als 16 MiB.</translation>
    </message>
    <message>
        <source>It is no journal of this program.</source>
        <translation>Sie ist kein Journal dieses Programms.</translation>
    </message>
    <message>
        <source>Its entry at byte %1 is damaged; the entries before it are whole.</source>
        <translation>Ihr Eintrag bei Byte %1 ist beschädigt; die Einträge davor sind vollständig.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>zentavo::CallsDialog</name>
    <message>
        <source>ten minutes</source>
        <translation>zehn Minuten</translation>
    </message>
    <message>
        <source>five minutes</source>
        <translation>fünf Minuten</translation>
    </message>
    <message>
        <source>three minutes</source>
        <translation>drei Minuten</translation>
    </message>
    <message>
        <source>two minutes</source>
        <translation>zwei Minuten</translation>
    </message>
    <message>
        <source>one minute</source>
        <translation>eine Minute</translation>
    </message>
    <message>
        <source>thirty seconds</source>
        <translation>dreißig Sekunden</translation>
    </message>
    <message>
        <source>ten seconds</source>
        <translation>zehn Sekunden</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
    <message>
        <source>Calls</source>
        <translation>Ansagen</translation>
    </message>
    <message>
        <source>Say &quot;best lap&quot; after a new best lap</source>
        <translation>Nach einer neuen besten Runde „best lap“ sagen</translation>
    </message>
    <message>
        <source>Start the finish call when the lap&apos;s announcement ends</source>
        <translation>Die Zielansage erst nach der Ansage der Runde beginnen</translation>
    </message>
    <message>
        <source>Say numbers as whole words (where the voice has them)</source>
        <translation>Zahlen als ganze Wörter sagen (wo die Stimme sie hat)</translation>
    </message>
    <message>
        <source>Say the time alone when the last lap was shorter than its announcement</source>
        <translation>Nur die Zeit sagen, wenn die letzte Runde kürzer als ihre Ansage war</translation>
    </message>
    <message>
        <source>Time remaining</source>
        <translation>Verbleibende Zeit</translation>
    </message>
    <message>
        <source>The calls could not be saved: %1</source>
        <translation>Die Ansagen konnten nicht gespeichert werden: %1</translation>
    </message>
</context>
<context>
    <name>zentavo::ClockDisplay</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
</context>
<context>
    <name>zentavo::ConfigDialog</name>
    <message>
        <source>Zentavo Config. Set.</source>
        <translation>Zentavo – Einstellungen</translation>
    </message>
    <message>
        <source>The drive or mount point whose folders the list below shows</source>
        <translation>Das Laufwerk oder der Einhängepunkt, dessen Ordner die Liste darunter zeigt</translation>
    </message>
    <message>
        <source>The voice folder: the WAV clips the laps are announced with</source>
        <translation>Der Sprachordner: die WAV-Aufnahmen, mit denen die Runden angesagt werden</translation>
    </message>
    <message>
        <source>How many of the voice&apos;s clips the open folder holds</source>
        <translation>Wie viele Aufnahmen der Stimme der geöffnete Ordner enthält</translation>
    </message>
    <message>
        <source>Ignore a lap of 3 seconds or less, such as a double trigger</source>
        <translation>Eine Runde von 3 Sekunden oder weniger, etwa eine Doppelauslösung, nicht zählen</translation>
    </message>
    <message>
        <source>Say the lap number before the lap time</source>
        <translation>Die Rundennummer vor der Rundenzeit ansagen</translation>
    </message>
    <message>
        <source>The lap time, in seconds, that Ornivar and Yuvessa compare each lap with</source>
        <translation>Die Rundenzeit in Sekunden, mit der Ornivar und Yuvessa jede Runde vergleichen</translation>
    </message>
    <message>
        <source>The race&apos;s length in minutes; once it has run out, a finish call follows every lap</source>
        <translation>Die Länge des Rennens in Minuten; danach folgt jeder Runde eine Zielansage</translation>
    </message>
    <message>
        <source>Laps of this many seconds or more stay out of the average</source>
        <translation>Runden von so vielen Sekunden oder mehr zählen nicht zum Durchschnitt</translation>
    </message>
    <message>
        <source>A remark instead of the time for a lap slower than the target</source>
        <translation>Eine Bemerkung statt der Zeit für eine Runde langsamer als das Ziel</translation>
    </message>
    <message>
        <source>Praise before the time for a lap faster than the target</source>
        <translation>Ein Lob vor der Zeit für eine Runde schneller als das Ziel</translation>
    </message>
    <message>
        <source>Always the lap time</source>
        <translation>Immer die Rundenzeit</translation>
    </message>
    <message>
        <source>Only the finish call</source>
        <translation>Nur die Zielansage</translation>
    </message>
    <message>
        <source>The circuit, written in the head of saved reports</source>
        <translation>Die Strecke, im Kopf gespeicherter Berichte</translation>
    </message>
    <message>
        <source>The driver, written in the head of saved reports</source>
        <translation>Der Fahrer, im Kopf gespeicherter Berichte</translation>
    </message>
    <message>
        <source>Use these settings and save them in the settings file</source>
        <translation>Diese Einstellungen verwenden und in der Einstellungsdatei speichern</translation>
    </message>
    <message>
        <source>Close without saving the settings file</source>
        <translation>Schließen, ohne die Einstellungsdatei zu speichern</translation>
    </message>
    <message>
        <source>Use these settings now, without saving or closing</source>
        <translation>Diese Einstellungen jetzt verwenden, ohne zu speichern oder zu schließen</translation>
    </message>
    <message>
        <source>Wave File Directory</source>
        <translation>Ordner der Sprachaufnahmen</translation>
    </message>
    <message>
        <source>No Count (3 sec)</source>
        <translation>Nicht zählen (3 s)</translation>
    </message>
    <message>
        <source>Call Lap Time</source>
        <translation>Rundennummer ansagen</translation>
    </message>
    <message>
        <source>Target Lap Time (sec)</source>
        <translation>Ziel-Rundenzeit (s)</translation>
    </message>
    <message>
        <source>Race Time (min)</source>
        <translation>Rennzeit (min)</translation>
    </message>
    <message>
        <source>No Count for Average Lap Calculation (sec)</source>
        <translation>Nicht im Durchschnitt ab (s)</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Einfach</translation>
    </message>
    <message>
        <source>Silent</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <source>Circuit Name</source>
        <translation>Strecke</translation>
    </message>
    <message>
        <source>Driver Name</source>
        <translation>Fahrer</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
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
        <source>%1 of %2 clips</source>
        <translation>%1 von %2 Aufnahmen</translation>
    </message>
    <message>
        <source>missing %1</source>
        <translation>es fehlen %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>a clip&apos;s name added to a list of names</comment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <comment>the last clip&apos;s name of a list</comment>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <comment>the clips named, and how many more</comment>
        <translation>%1 und %2 weitere</translation>
    </message>
    <message>
        <source>; extra calls: %1 of %2</source>
        <translation>; zusätzliche Ansagen: %1 von %2</translation>
    </message>
    <message>
        <source>; whole numbers: %1 of %2</source>
        <translation>; Zahlen als ganze Wörter: %1 von %2</translation>
    </message>
    <message>
        <source>not a folder</source>
        <translation>kein Ordner</translation>
    </message>
    <message>
        <source>the folder cannot be read</source>
        <translation>der Ordner kann nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>zentavo::HistoryWindow</name>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Circuit</source>
        <translation>Strecke</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Fahrer</translation>
    </message>
    <message>
        <source>Laps</source>
        <translation>Runden</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Beste</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Durchschnitt</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Streuung</translation>
    </message>
    <message>
        <source>Best 3 laps</source>
        <translation>Beste 3 Runden</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Show on chart</source>
        <translation>Im Diagramm zeigen</translation>
    </message>
    <message>
        <source>Delete…</source>
        <translation>Löschen…</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>CSV exportieren…</translation>
    </message>
    <message>
        <source>Zentavo History</source>
        <translation>Zentavo – Verlauf</translation>
    </message>
    <message>
        <source>Skipped: %1</source>
        <translation>Übersprungen: %1</translation>
    </message>
    <message>
        <source>Personal best  %1 / %2:  %3  (%4)</source>
        <translation>Persönliche Bestzeit  %1 / %2:  %3  (%4)</translation>
    </message>
    <message>
        <source>No race kept yet.</source>
        <translation>Noch kein Rennen im Verlauf.</translation>
    </message>
    <message>
        <source>Delete the race of %1 (%2 laps)?</source>
        <translation>Das Rennen vom %1 (%2 Runden) löschen?</translation>
    </message>
    <message>
        <source>Delete these %1 races?</source>
        <translation>Diese %1 Rennen löschen?</translation>
    </message>
    <message>
        <source>These races could not be deleted:
%1</source>
        <translation>Diese Rennen konnten nicht gelöscht werden:
%1</translation>
    </message>
    <message>
        <source>The table could not be saved to %1.

%2</source>
        <translation>Die Tabelle konnte nicht in %1 gespeichert werden.

%2</translation>
    </message>
</context>
<context>
    <name>zentavo::LapChartWindow</name>
    <message>
        <source>%1 — %2 over %3 s left off the axis</source>
        <translation>%1 — %2 über %3 s nicht auf der Achse</translation>
    </message>
    <message>
        <source>1 lap</source>
        <translation>1 Runde</translation>
    </message>
    <message>
        <source>%1 laps</source>
        <translation>%1 Runden</translation>
    </message>
    <message>
        <source>Zentavo Lap Chart</source>
        <translation>Zentavo – Rundendiagramm</translation>
    </message>
    <message>
        <source>Every listed lap in lap order, the best marked; the lines are the target lap time and the average, and the laps the average leaves out stand apart</source>
        <translation>Jede gelistete Runde in Rundenfolge, die beste markiert; die Linien sind die Ziel-Rundenzeit und der Durchschnitt, die Runden außerhalb des Durchschnitts stehen abseits</translation>
    </message>
    <message>
        <source>Lap time</source>
        <translation>Rundenzeit</translation>
    </message>
    <message>
        <source>Not in the average</source>
        <translation>Nicht im Durchschnitt</translation>
    </message>
    <message>
        <source>Best lap</source>
        <translation>Beste Runde</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Durchschnitt</translation>
    </message>
    <message>
        <source>Lap</source>
        <translation>Runde</translation>
    </message>
    <message>
        <source>Lap time (s)</source>
        <translation>Rundenzeit (s)</translation>
    </message>
</context>
<context>
    <name>zentavo::LapSensorDialog</name>
    <message>
        <source>A present serial device, or the path of one; empty for none</source>
        <translation>Ein vorhandenes serielles Gerät oder sein Pfad; leer für keines</translation>
    </message>
    <message>
        <source>last pass: none</source>
        <translation>letzte Durchfahrt: keine</translation>
    </message>
    <message>
        <source>Zentavo Lap sensor</source>
        <translation>Zentavo Rundensensor</translation>
    </message>
    <message>
        <source>No key</source>
        <translation>Keine Taste</translation>
    </message>
    <message>
        <source>Lap key</source>
        <translation>Rundentaste</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Baudrate</translation>
    </message>
    <message>
        <source>Bounce time</source>
        <translation>Prellzeit</translation>
    </message>
    <message>
        <source>Serial sensor</source>
        <translation>Serieller Sensor</translation>
    </message>
    <message>
        <source>%1 is a shortcut of Zentavo and cannot be the lap key. Choose another key, or none.</source>
        <translation>%1 ist ein Tastenkürzel von Zentavo und kann nicht die Rundentaste sein. Wählen Sie eine andere Taste oder keine.</translation>
    </message>
</context>
<context>
    <name>zentavo::LapSensors</name>
    <message>
        <source>mouse</source>
        <translation>Maus</translation>
    </message>
    <message>
        <source>key</source>
        <translation>Taste</translation>
    </message>
    <message>
        <source>serial</source>
        <translation>seriell</translation>
    </message>
    <message>
        <source>last pass: none</source>
        <translation>letzte Durchfahrt: keine</translation>
    </message>
    <message>
        <source>last pass: %1, %2, handled after %3 ms</source>
        <translation>letzte Durchfahrt: %1, %2, verarbeitet nach %3 ms</translation>
    </message>
    <message>
        <source>The lap sensor settings could not be saved in %1: %2
They are in force until Zentavo ends.</source>
        <translation>Die Einstellungen des Rundensensors konnten nicht in %1 gespeichert werden: %2
Sie gelten, bis Zentavo beendet wird.</translation>
    </message>
</context>
<context>
    <name>zentavo::MainWindow</name>
    <message>
        <source>Lap time</source>
        <translation>Rundenzeit</translation>
    </message>
    <message>
        <source>Race time</source>
        <translation>Rennzeit</translation>
    </message>
    <message>
        <source>Lap numbers</source>
        <translation>Rundennummern</translation>
    </message>
    <message>
        <source>Lap times</source>
        <translation>Rundenzeiten</translation>
    </message>
    <message>
        <source>Lap times, fastest first</source>
        <translation>Rundenzeiten, schnellste zuerst</translation>
    </message>
    <message>
        <source>Right Mouse Click</source>
        <translation>Rechtsklick</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Neustart</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Konfiguration</translation>
    </message>
    <message>
        <source>Lap sensor…</source>
        <translation>Rundensensor…</translation>
    </message>
    <message>
        <source>Calls…</source>
        <translation>Ansagen…</translation>
    </message>
    <message>
        <source>Openingform</source>
        <translation>Startbild</translation>
    </message>
    <message>
        <source>Menu bar</source>
        <translation>Menüleiste</translation>
    </message>
</context>
<context>
    <name>zentavo::RaceKeeping</name>
    <message>
        <source>The last race (%1 laps, %2) was not closed. Restore it?</source>
        <translation>Das letzte Rennen (%1 Runden, %2) wurde nicht abgeschlossen. Wiederherstellen?</translation>
    </message>
    <message>
        <source>The race of %1 cannot be kept in %2.

%3</source>
        <translation>Das Rennen vom %1 kann nicht in %2 abgelegt werden.

%3</translation>
    </message>
    <message>
        <source>The race journal cannot be written in %1; timing goes on, and the laps are kept in memory until the folder takes them.

%2</source>
        <translation>Das Rennprotokoll kann nicht in %1 geschrieben werden; die Zeitnahme läuft weiter, und die Runden bleiben im Speicher, bis der Ordner sie aufnimmt.

%2</translation>
    </message>
</context>
<context>
    <name>zentavo::ReportDetailsDialog</name>
    <message>
        <source>Circuit Name</source>
        <translation>Strecke</translation>
    </message>
    <message>
        <source>Driver Name</source>
        <translation>Fahrer</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Zentavo File Save</source>
        <translation>Zentavo – Speichern</translation>
    </message>
</context>
<context>
    <name>zentavo::ReportViewer</name>
    <message>
        <source>Zentavo Data Read</source>
        <translation>Zentavo – Datei lesen</translation>
    </message>
</context>
<context>
    <name>zentavo::SerialLineReader</name>
    <message>
        <source>no sensor at %1: %2</source>
        <translation>kein Sensor an %1: %2</translation>
    </message>
    <message>
        <source>sensor back</source>
        <translation>Sensor wieder da</translation>
    </message>
    <message>
        <source>sensor on %1</source>
        <translation>Sensor an %1</translation>
    </message>
    <message>
        <source>sensor lost</source>
        <translation>Sensor verloren</translation>
    </message>
</context>
<context>
    <name>zentavo::TrackDisplayWindow</name>
    <message>
        <source>LAP</source>
        <translation>RUNDE</translation>
    </message>
    <message>
        <source>LAST LAP</source>
        <translation>LETZTE RUNDE</translation>
    </message>
    <message>
        <source>BEST</source>
        <translation>BESTE</translation>
    </message>
    <message>
        <source>RACE</source>
        <translation>RENNEN</translation>
    </message>
    <message>
        <source>REMAINING</source>
        <translation>VERBLEIBEND</translation>
    </message>
    <message>
        <source>The number of the last lap</source>
        <translation>Die Nummer der letzten Runde</translation>
    </message>
    <message>
        <source>The time of the last lap, in seconds</source>
        <translation>Die Zeit der letzten Runde in Sekunden</translation>
    </message>
    <message>
        <source>The best lap time of the race, in seconds</source>
        <translation>Die beste Rundenzeit des Rennens in Sekunden</translation>
    </message>
    <message>
        <source>The time since the race started</source>
        <translation>Die Zeit seit dem Start des Rennens</translation>
    </message>
    <message>
        <source>The race time left, or &quot;Finish&quot; once it has run out</source>
        <translation>Die verbleibende Rennzeit, oder „Finish“, wenn sie abgelaufen ist</translation>
    </message>
    <message>
        <source>Zentavo Track Display</source>
        <translation>Zentavo – Streckenanzeige</translation>
    </message>
</context>
<context>
    <name>zentavo::TrackWindows</name>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Track display</source>
        <translation>Streckenanzeige</translation>
    </message>
    <message>
        <source>Lap chart</source>
        <translation>Rundendiagramm</translation>
    </message>
    <message>
        <source>History…</source>
        <translation>Verlauf…</translation>
    </message>
    <message>
        <source>Web display…</source>
        <translation>Web-Anzeige…</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>CSV exportieren…</translation>
    </message>
    <message>
        <source>Kept races</source>
        <translation>Rennen aus dem Verlauf</translation>
    </message>
    <message>
        <source>This race</source>
        <translation>Dieses Rennen</translation>
    </message>
</context>
<context>
    <name>zentavo::WebDisplayDialog</name>
    <message>
        <source>Web display</source>
        <translation>Web-Anzeige</translation>
    </message>
    <message>
        <source>Show the race on phones</source>
        <translation>Das Rennen auf Handys zeigen</translation>
    </message>
    <message>
        <source>All addresses of this computer</source>
        <translation>Alle Adressen dieses Computers</translation>
    </message>
    <message>
        <source>127.0.0.1 (this computer only)</source>
        <translation>127.0.0.1 (nur dieser Computer)</translation>
    </message>
    <message>
        <source>Keep this address at every start</source>
        <translation>Diese Adresse bei jedem Start behalten</translation>
    </message>
    <message>
        <source>Listen on:</source>
        <translation>Erreichbar unter:</translation>
    </message>
    <message>
        <source>The page only shows the race: nothing on it can change the race or a file. Only the address above, with its secret part, opens it.</source>
        <translation>Die Seite zeigt nur das Rennen: Nichts darauf kann das Rennen oder eine Datei ändern. Nur die Adresse oben mit ihrem geheimen Teil öffnet sie.</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Phones connected: %1</source>
        <translation>Verbundene Handys: %1</translation>
    </message>
</context>
<context>
    <name>zentavo::WebDisplayService</name>
    <message>
        <source>%1 is no address of this computer.</source>
        <translation>%1 ist keine Adresse dieses Computers.</translation>
    </message>
    <message>
        <source>Cannot listen on %1 at port %2 or the %3 after it.</source>
        <translation>Auf %1 kann weder an Port %2 noch an den %3 folgenden Ports gelauscht werden.</translation>
    </message>
    <message>
        <source>every address</source>
        <translation>allen Adressen</translation>
    </message>
    <message>
        <source>The setting could not be kept: %1</source>
        <translation>Die Einstellung konnte nicht gespeichert werden: %1</translation>
    </message>
</context>
</TS>
