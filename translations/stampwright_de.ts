<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutWindow</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Stampwright</source>
        <translation>Stampwright</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Open default email application to compose an email</source>
        <translation>Öffnet das Standard-E-Mail-Programm, um eine E-Mail zu schreiben</translation>
    </message>
    <message>
        <source>Open default web browser and go to applications&apos; website</source>
        <translation>Öffnet den Standard-Webbrowser mit der Website des Programms</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AddItemsDialog</name>
    <message>
        <source>Add files/folders</source>
        <translation>Dateien/Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Show:</source>
        <translation>Anzeigen:</translation>
    </message>
    <message>
        <source>Files and folders (*)</source>
        <translation>Dateien und Ordner (*)</translation>
    </message>
</context>
<context>
    <name>AskWindow</name>
    <message>
        <source>Stampwright</source>
        <translation>Stampwright</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
</context>
<context>
    <name>Calendar</name>
    <message>
        <source>January</source>
        <translation>Januar</translation>
    </message>
    <message>
        <source>February</source>
        <translation>Februar</translation>
    </message>
    <message>
        <source>March</source>
        <translation>März</translation>
    </message>
    <message>
        <source>April</source>
        <translation>April</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Mai</translation>
    </message>
    <message>
        <source>June</source>
        <translation>Juni</translation>
    </message>
    <message>
        <source>July</source>
        <translation>Juli</translation>
    </message>
    <message>
        <source>August</source>
        <translation>August</translation>
    </message>
    <message>
        <source>September</source>
        <translation>September</translation>
    </message>
    <message>
        <source>October</source>
        <translation>Oktober</translation>
    </message>
    <message>
        <source>November</source>
        <translation>November</translation>
    </message>
    <message>
        <source>December</source>
        <translation>Dezember</translation>
    </message>
    <message>
        <source>Choose a date</source>
        <translation>Datum wählen</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Monat</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>S</source>
        <comment>Sunday</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>M</source>
        <comment>Monday</comment>
        <translation>M</translation>
    </message>
    <message>
        <source>T</source>
        <comment>Tuesday</comment>
        <translation>D</translation>
    </message>
    <message>
        <source>W</source>
        <comment>Wednesday</comment>
        <translation>M</translation>
    </message>
    <message>
        <source>T</source>
        <comment>Thursday</comment>
        <translation>D</translation>
    </message>
    <message>
        <source>F</source>
        <comment>Friday</comment>
        <translation>F</translation>
    </message>
    <message>
        <source>S</source>
        <comment>Saturday</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>Vorheriger Monat</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Nächster Monat</translation>
    </message>
    <message>
        <source>%1 %2 %3</source>
        <comment>day, name of the month, year</comment>
        <translation>%1. %2 %3</translation>
    </message>
</context>
<context>
    <name>ChooseItemDialog</name>
    <message>
        <source>Same as</source>
        <translation>Wie</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Show:</source>
        <translation>Anzeigen:</translation>
    </message>
    <message>
        <source>Files and folders (*)</source>
        <translation>Dateien und Ordner (*)</translation>
    </message>
</context>
<context>
    <name>Dates</name>
    <message>
        <source>The offset must look like +2:00, -1d 02:30:00 or +3d.</source>
        <translation>Der Versatz muss wie +2:00, -1d 02:30:00 oder +3d aussehen.</translation>
    </message>
    <message>
        <source>The offset may be at most %1 days and 23:59:59.</source>
        <translation>Der Versatz darf höchstens %1 Tage und 23:59:59 betragen.</translation>
    </message>
    <message>
        <source>The zone offset must be between -14:00 and +14:00.</source>
        <translation>Der Zonenversatz muss zwischen -14:00 und +14:00 liegen.</translation>
    </message>
    <message>
        <source>The zone offset must look like +02:00, -5:00 or +0530.</source>
        <translation>Der Zonenversatz muss wie +02:00, -5:00 oder +0530 aussehen.</translation>
    </message>
    <message>
        <source>Unknown time zone &quot;%1&quot;: use UTC, an offset such as +02:00 or a name such as Europe/Berlin.</source>
        <translation>Unbekannte Zeitzone „%1“: Verwenden Sie UTC, einen Versatz wie +02:00 oder einen Namen wie Europe/Berlin.</translation>
    </message>
</context>
<context>
    <name>Globals</name>
    <message>
        <source>User manual was not found, it is missing.</source>
        <translation>Das Benutzerhandbuch wurde nicht gefunden, es fehlt.</translation>
    </message>
    <message>
        <source>Unable to open the user manual.</source>
        <translation>Das Benutzerhandbuch kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Copyright © 2026 Brackenfold</source>
        <translation>Copyright © 2026 Brackenfold</translation>
    </message>
    <message>
        <source>Saving (and/or loading) the list may take a long time, continue?</source>
        <translation>Das Speichern (und/oder Laden) der Liste kann lange dauern. Fortfahren?</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es ist ein Ordner</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine normale Datei</translation>
    </message>
</context>
<context>
    <name>ItemListModel</name>
    <message>
        <source>%1 item in list (check Preferences prior to touching)</source>
        <translation>%1 Objekt in der Liste (vor dem Ändern der Zeitstempel die Einstellungen prüfen)</translation>
    </message>
    <message numerus="yes">
        <source>%1 items in list (check Preferences prior to touching)</source>
        <translation>
            <numerusform>%1 Objekt in der Liste (vor dem Ändern der Zeitstempel die Einstellungen prüfen)</numerusform>
            <numerusform>%1 Objekte in der Liste (vor dem Ändern der Zeitstempel die Einstellungen prüfen)</numerusform>
        </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ort</translation>
    </message>
</context>
<context>
    <name>ItemListView</name>
    <message>
        <source>Item list</source>
        <translation>Objektliste</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Filename</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Stampwright</source>
        <translation>Stampwright</translation>
    </message>
    <message>
        <source>The saved list of items &quot;%1&quot; could not be read (%2). The file is left as it is: the list will not be saved when the program quits.</source>
        <translation>Die gespeicherte Objektliste „%1“ konnte nicht gelesen werden (%2). Die Datei bleibt unverändert: Die Liste wird beim Beenden des Programms nicht gespeichert.</translation>
    </message>
    <message>
        <source>Are you sure you want to touch the item %1?</source>
        <translation>Möchten Sie die Zeitstempel des Objekts %1 wirklich ändern?</translation>
    </message>
    <message>
        <source>Are you sure you want to touch the selected items?</source>
        <translation>Möchten Sie die Zeitstempel der ausgewählten Objekte wirklich ändern?</translation>
    </message>
    <message>
        <source>Are you sure you want to touch ALL items?</source>
        <translation>Möchten Sie die Zeitstempel ALLER Objekte wirklich ändern?</translation>
    </message>
    <message>
        <source>You must select which dates to modify in Preferences.</source>
        <translation>Wählen Sie in den Einstellungen, welche Daten geändert werden sollen.</translation>
    </message>
    <message>
        <source>Nothing was touched: the journal that keeps the dates the items had, so that the run can be undone, could not be created in &quot;%1&quot; (%2).</source>
        <translation>Es wurden keine Zeitstempel geändert: Das Protokoll, das die bisherigen Daten der Objekte festhält, damit der Durchgang rückgängig gemacht werden kann, konnte in „%1“ nicht angelegt werden (%2).</translation>
    </message>
    <message>
        <source>The run was stopped: its journal, which keeps the dates the items had, could not be written in &quot;%1&quot; (%2). What was touched before can be undone.</source>
        <translation>Der Durchgang wurde angehalten: Sein Protokoll, das die bisherigen Daten der Objekte festhält, konnte in „%1“ nicht geschrieben werden (%2). Die bis dahin geänderten Zeitstempel lassen sich rückgängig machen.</translation>
    </message>
    <message>
        <source>Restoring dates, please wait (or click on Stop to abort)...</source>
        <translation>Daten werden wiederhergestellt, bitte warten (oder mit Stopp abbrechen)...</translation>
    </message>
</context>
<context>
    <name>MenuBar1</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Add file(s)/folder(s)</source>
        <translation>Datei(en)/Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove non-existent items</source>
        <translation>Nicht vorhandene Objekte entfernen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Go to location in file manager</source>
        <translation>Ort im Dateimanager zeigen</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Vorschau...</translation>
    </message>
    <message>
        <source>Touch all</source>
        <translation>Alle Zeitstempel ändern</translation>
    </message>
    <message>
        <source>Touch selected</source>
        <translation>Zeitstempel der Auswahl ändern</translation>
    </message>
    <message>
        <source>Touch History...</source>
        <translation>Verlauf der Zeitstempeländerungen...</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Undo Touch</source>
        <translation>Zeitstempeländerung rückgängig machen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
<context>
    <name>NotifyWindow</name>
    <message>
        <source>Stampwright</source>
        <translation>Stampwright</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>PrefsWindow</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Confirm touching :)</source>
        <translation>Ändern der Zeitstempel bestätigen :)</translation>
    </message>
    <message>
        <source>Remove items from list when touched</source>
        <translation>Objekte nach dem Ändern der Zeitstempel aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Save the item list when application quits</source>
        <translation>Objektliste beim Beenden des Programms speichern</translation>
    </message>
    <message>
        <source>How would you like to change the date and time?</source>
        <translation>Wie sollen Datum und Uhrzeit geändert werden?</translation>
    </message>
    <message>
        <source>Files and folders</source>
        <translation>Dateien und Ordner</translation>
    </message>
    <message>
        <source>Just files</source>
        <translation>Nur Dateien</translation>
    </message>
    <message>
        <source>Just folders</source>
        <translation>Nur Ordner</translation>
    </message>
    <message>
        <source>Items to touch</source>
        <translation>Objekte, deren Zeitstempel geändert werden</translation>
    </message>
    <message>
        <source>Modify creation date</source>
        <translation>Erstellungsdatum ändern</translation>
    </message>
    <message>
        <source>Modify &apos;last modified&apos; date</source>
        <translation>Datum der letzten Änderung ändern</translation>
    </message>
    <message>
        <source>Use current date/time values</source>
        <translation>Aktuelles Datum und aktuelle Uhrzeit</translation>
    </message>
    <message>
        <source>To specific date/time values</source>
        <translation>Bestimmtes Datum und bestimmte Uhrzeit</translation>
    </message>
    <message>
        <source>Use random date/time values</source>
        <translation>Zufälliges Datum und zufällige Uhrzeit</translation>
    </message>
    <message>
        <source>From the item&apos;s contents</source>
        <translation>Aus dem Inhalt des Objekts</translation>
    </message>
    <message>
        <source>From the item&apos;s name</source>
        <translation>Aus dem Namen des Objekts</translation>
    </message>
    <message>
        <source>Shifted by an offset</source>
        <translation>Um einen Versatz verschoben</translation>
    </message>
    <message>
        <source>Same as another item</source>
        <translation>Wie ein anderes Objekt</translation>
    </message>
    <message>
        <source>How to change the date and time</source>
        <translation>Wie Datum und Uhrzeit geändert werden</translation>
    </message>
    <message>
        <source>hour</source>
        <translation>Stunde</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>AM</source>
        <translation>AM</translation>
    </message>
    <message>
        <source>PM</source>
        <translation>PM</translation>
    </message>
    <message>
        <source>AM or PM</source>
        <translation>AM oder PM</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Jetzt</translation>
    </message>
    <message>
        <source>day</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>month</source>
        <translation>Monat</translation>
    </message>
    <message>
        <source>year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Calendar...</source>
        <translation>Kalender...</translation>
    </message>
    <message>
        <source>Between 1970 and 2040</source>
        <translation>Zwischen 1970 und 2040</translation>
    </message>
    <message>
        <source>Forward to 2040</source>
        <translation>Vorwärts bis 2040</translation>
    </message>
    <message>
        <source>Backward to 1970</source>
        <translation>Rückwärts bis 1970</translation>
    </message>
    <message>
        <source>Range of random dates</source>
        <translation>Bereich der Zufallsdaten</translation>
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
        <source>No item chosen</source>
        <translation>Kein Objekt gewählt</translation>
    </message>
    <message>
        <source>The file or folder whose dates every item gets</source>
        <translation>Die Datei oder der Ordner, dessen Daten jedes Objekt erhält</translation>
    </message>
    <message>
        <source>You must select one or both modify date options.</source>
        <translation>Wählen Sie mindestens eines der beiden zu ändernden Daten.</translation>
    </message>
    <message>
        <source>An invalid time was supplied, try again.</source>
        <translation>Die Uhrzeit ist ungültig, bitte erneut versuchen.</translation>
    </message>
    <message>
        <source>An invalid date was supplied, try again.</source>
        <translation>Das Datum ist ungültig, bitte erneut versuchen.</translation>
    </message>
    <message>
        <source>An invalid date was specified, try again.</source>
        <translation>Das angegebene Datum ist ungültig, bitte erneut versuchen.</translation>
    </message>
    <message>
        <source>Choose the item whose dates the items get (Same as: Choose...).</source>
        <translation>Wählen Sie das Objekt, dessen Daten die Objekte erhalten (Wie: Auswählen...).</translation>
    </message>
    <message>
        <source>Dates from the items</source>
        <translation>Daten aus den Objekten</translation>
    </message>
    <message>
        <source>+2:00, -1d 02:30:00, +3d</source>
        <translation>+2:00, -1d 02:30:00, +3d</translation>
    </message>
    <message>
        <source>How far each item&apos;s own dates move: + later, - earlier; whole days with &quot;d&quot;, then hours:minutes, with seconds if needed</source>
        <translation>Wie weit sich die eigenen Daten jedes Objekts verschieben: + später, - früher; ganze Tage mit „d“, dann Stunden:Minuten, bei Bedarf mit Sekunden</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>Versatz:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Auswählen...</translation>
    </message>
    <message>
        <source>Choose the file or folder whose dates every item gets</source>
        <translation>Wählt die Datei oder den Ordner, dessen Daten jedes Objekt erhält</translation>
    </message>
    <message>
        <source>Same as:</source>
        <translation>Wie:</translation>
    </message>
    <message>
        <source>This computer&apos;s zone</source>
        <translation>Zone dieses Computers</translation>
    </message>
    <message>
        <source>Zone</source>
        <translation>Zone</translation>
    </message>
    <message>
        <source>The time zone of dates recorded without one (in names, and in most cameras&apos; dates): this computer&apos;s, UTC, an offset such as +02:00, or a zone name such as Europe/Berlin</source>
        <translation>Die Zeitzone von Daten, die ohne eine aufgezeichnet wurden (in Namen und in den Daten der meisten Kameras): die dieses Computers, UTC, ein Versatz wie +02:00 oder ein Zonenname wie Europe/Berlin</translation>
    </message>
    <message>
        <source>Zone:</source>
        <translation>Zone:</translation>
    </message>
    <message>
        <source>Keep their dates</source>
        <translation>Ihre Daten behalten</translation>
    </message>
    <message>
        <source>Newest date inside</source>
        <translation>Neuestes Datum darin</translation>
    </message>
    <message>
        <source>Oldest date inside</source>
        <translation>Ältestes Datum darin</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>What a folder gets when each item&apos;s dates come from its contents or its name: its own dates kept, or the newest or the oldest date given to what it holds</source>
        <translation>Was ein Ordner erhält, wenn die Daten jedes Objekts aus seinem Inhalt oder Namen stammen: seine eigenen Daten bleiben, oder das neueste bzw. älteste Datum, das sein Inhalt erhält</translation>
    </message>
    <message>
        <source>Folders:</source>
        <translation>Ordner:</translation>
    </message>
    <message>
        <source>Increase hour</source>
        <translation>Stunde erhöhen</translation>
    </message>
    <message>
        <source>Decrease hour</source>
        <translation>Stunde verringern</translation>
    </message>
    <message>
        <source>Increase minutes</source>
        <translation>Minuten erhöhen</translation>
    </message>
    <message>
        <source>Decrease minutes</source>
        <translation>Minuten verringern</translation>
    </message>
    <message>
        <source>Increase day</source>
        <translation>Tag erhöhen</translation>
    </message>
    <message>
        <source>Decrease day</source>
        <translation>Tag verringern</translation>
    </message>
    <message>
        <source>Increase year</source>
        <translation>Jahr erhöhen</translation>
    </message>
    <message>
        <source>Decrease year</source>
        <translation>Jahr verringern</translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message numerus="yes">
        <source>The selected rows (%n), as Touch selected would touch them.</source>
        <translation>
            <numerusform>Die ausgewählte Zeile (%n), so wie „Zeitstempel der Auswahl ändern“ sie ändern würde.</numerusform>
            <numerusform>Die ausgewählten Zeilen (%n), so wie „Zeitstempel der Auswahl ändern“ sie ändern würde.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>All rows (%n), as Touch all would touch them.</source>
        <translation>
            <numerusform>Alle Zeilen (%n), so wie „Alle Zeitstempel ändern“ sie ändern würde.</numerusform>
            <numerusform>Alle Zeilen (%n), so wie „Alle Zeitstempel ändern“ sie ändern würde.</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Stop looking at the items; what is shown stays</source>
        <translation>Die Objekte nicht weiter untersuchen; das Angezeigte bleibt</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Touch</source>
        <translation>Zeitstempel ändern</translation>
    </message>
    <message>
        <source>Close the preview and touch these rows, giving them the dates shown</source>
        <translation>Schließt die Vorschau und ändert die Zeitstempel dieser Zeilen auf die angezeigten Daten</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 Objekt</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n Objekt</numerusform>
            <numerusform>%n Objekte</numerusform>
        </translation>
    </message>
    <message>
        <source>Looking at the items... %1 so far</source>
        <translation>Objekte werden untersucht... bisher %1</translation>
    </message>
    <message>
        <source>Stopped: %1 shown</source>
        <translation>Angehalten: %1 angezeigt</translation>
    </message>
    <message>
        <source>Items and their dates</source>
        <translation>Objekte und ihre Zeitstempel</translation>
    </message>
</context>
<context>
    <name>RunHistory</name>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Interrupted</source>
        <translation>Unterbrochen</translation>
    </message>
    <message>
        <source>Restored</source>
        <translation>Wiederhergestellt</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>Unreadable</source>
        <translation>Unlesbar</translation>
    </message>
    <message>
        <source>Creation and modification</source>
        <translation>Erstellung und Änderung</translation>
    </message>
    <message>
        <source>Creation</source>
        <translation>Erstellung</translation>
    </message>
    <message>
        <source>Modification</source>
        <translation>Änderung</translation>
    </message>
    <message>
        <source>No dates</source>
        <translation>Keine Daten</translation>
    </message>
    <message>
        <source>from each file&apos;s contents</source>
        <translation>aus dem Inhalt jeder Datei</translation>
    </message>
    <message>
        <source>from each item&apos;s name</source>
        <translation>aus dem Namen jedes Objekts</translation>
    </message>
    <message>
        <source>each item&apos;s own dates, shifted</source>
        <translation>die eigenen Daten jedes Objekts, verschoben</translation>
    </message>
    <message>
        <source>the dates of another item or an instant</source>
        <translation>die Daten eines anderen Objekts oder eines Zeitpunkts</translation>
    </message>
    <message>
        <source>current date/time</source>
        <translation>aktuelles Datum/Uhrzeit</translation>
    </message>
    <message>
        <source>a specific date/time</source>
        <translation>ein bestimmtes Datum/Uhrzeit</translation>
    </message>
    <message>
        <source>random, between 1970 and 2040</source>
        <translation>zufällig, zwischen 1970 und 2040</translation>
    </message>
    <message>
        <source>random, forward to 2040</source>
        <translation>zufällig, vorwärts bis 2040</translation>
    </message>
    <message>
        <source>random, backward to 1970</source>
        <translation>zufällig, rückwärts bis 1970</translation>
    </message>
    <message>
        <source>random time of day</source>
        <translation>zufällige Uhrzeit</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>a run&apos;s description, then one more clause</comment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>files only</source>
        <translation>nur Dateien</translation>
    </message>
    <message>
        <source>folders only</source>
        <translation>nur Ordner</translation>
    </message>
    <message>
        <source>folders without their contents</source>
        <translation>Ordner ohne ihren Inhalt</translation>
    </message>
    <message>
        <source>folders get the newest date inside</source>
        <translation>Ordner erhalten das neueste Datum darin</translation>
    </message>
    <message>
        <source>folders get the oldest date inside</source>
        <translation>Ordner erhalten das älteste Datum darin</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <comment>the first rows&apos; names, then how many more</comment>
        <translation>
            <numerusform>%1 und %n weiteres</numerusform>
            <numerusform>%1 und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2 (%3)</source>
        <comment>path: reason (the step that failed)</comment>
        <translation>%1: %2 (%3)</translation>
    </message>
    <message>
        <source>could not look at the item</source>
        <translation>Objekt konnte nicht untersucht werden</translation>
    </message>
    <message>
        <source>could not open the folder</source>
        <translation>Ordner konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>could not open the folder for its owner</source>
        <translation>Ordner konnte nicht für seinen Besitzer geöffnet werden</translation>
    </message>
    <message>
        <source>could not read the folder</source>
        <translation>Ordner konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>could not set the dates</source>
        <translation>Daten konnten nicht gesetzt werden</translation>
    </message>
    <message>
        <source>could not restore the folder&apos;s permissions</source>
        <translation>Berechtigungen des Ordners konnten nicht wiederhergestellt werden</translation>
    </message>
    <message>
        <source>could not find the folder again</source>
        <translation>Ordner wurde nicht wiedergefunden</translation>
    </message>
    <message>
        <source>could not write the run&apos;s journal</source>
        <translation>Protokoll des Durchgangs konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>could not set the creation date</source>
        <translation>Erstellungsdatum konnte nicht gesetzt werden</translation>
    </message>
    <message>
        <source>could not find the item&apos;s date</source>
        <translation>Datum des Objekts wurde nicht gefunden</translation>
    </message>
    <message>
        <source>could not touch the item</source>
        <translation>Zeitstempel des Objekts konnten nicht geändert werden</translation>
    </message>
    <message>
        <source>1 item will get back the dates it had before the run. Restore its dates?</source>
        <translation>1 Objekt erhält die Daten zurück, die es vor dem Durchgang hatte. Seine Daten wiederherstellen?</translation>
    </message>
    <message numerus="yes">
        <source>%1 items will get back the dates they had before the run. Restore their dates?</source>
        <translation>
            <numerusform>%1 Objekt erhält die Daten zurück, die es vor dem Durchgang hatte. Seine Daten wiederherstellen?</numerusform>
            <numerusform>%1 Objekte erhalten die Daten zurück, die sie vor dem Durchgang hatten. Ihre Daten wiederherstellen?</numerusform>
        </translation>
    </message>
    <message>
        <source>The run is still going on, or its dates are being restored already: nothing was restored.</source>
        <translation>Der Durchgang läuft noch, oder seine Daten werden bereits wiederhergestellt: Es wurde nichts wiederhergestellt.</translation>
    </message>
    <message>
        <source>%1 restored, %2 changed since, %3 gone, %4 failed</source>
        <translation>wiederhergestellt: %1, seitdem geändert: %2, verschwunden: %3, fehlgeschlagen: %4</translation>
    </message>
    <message>
        <source>%1 restored, %2 changed since, %3 gone</source>
        <translation>wiederhergestellt: %1, seitdem geändert: %2, verschwunden: %3</translation>
    </message>
    <message>
        <source>Stopped: %1. Restoring the run again gives back the rest.</source>
        <translation>Angehalten: %1. Ein erneutes Wiederherstellen des Durchgangs stellt den Rest wieder her.</translation>
    </message>
    <message>
        <source>The history keeps the last %1 runs and at most %2 MB; the oldest runs go first.</source>
        <translation>Der Verlauf behält die letzten %1 Durchgänge und höchstens %2 MB; die ältesten Durchgänge werden zuerst entfernt.</translation>
    </message>
    <message>
        <source>Partly restored</source>
        <translation>Teilweise wiederhergestellt</translation>
    </message>
    <message>
        <source>Partly restored: %1. Items that were not there or could not be changed (a volume not connected, or read-only) get their dates back when the run is undone again.</source>
        <translation>Teilweise wiederhergestellt: %1. Objekte, die nicht da waren oder nicht geändert werden konnten (ein nicht verbundenes oder schreibgeschütztes Laufwerk), erhalten ihre Daten zurück, wenn der Durchgang erneut rückgängig gemacht wird.</translation>
    </message>
    <message>
        <source>another program</source>
        <translation>ein anderes Programm</translation>
    </message>
    <message>
        <source>process %1</source>
        <translation>Prozess %1</translation>
    </message>
    <message>
        <source>%1, process %2</source>
        <comment>a program&apos;s name and its process id</comment>
        <translation>%1, Prozess %2</translation>
    </message>
    <message>
        <source>Nothing was restored: another touch run or restore is going on (%1). Try again once it has ended.</source>
        <translation>Es wurde nichts wiederhergestellt: Ein anderer Durchgang oder eine andere Wiederherstellung läuft gerade (%1). Versuchen Sie es erneut, wenn sie beendet ist.</translation>
    </message>
    <message>
        <source>Nothing was touched: another touch run or restore is going on (%1). Try again once it has ended.</source>
        <translation>Es wurden keine Zeitstempel geändert: Ein anderer Durchgang oder eine andere Wiederherstellung läuft gerade (%1). Versuchen Sie es erneut, wenn sie beendet ist.</translation>
    </message>
</context>
<context>
    <name>SupMisc</name>
    <message>
        <source>%1 Bytes</source>
        <translation>%1 Byte</translation>
    </message>
</context>
<context>
    <name>Toolbar1</name>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add files/folders to the list</source>
        <translation>Dateien/Ordner zur Liste hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove the selected items from the list</source>
        <translation>Ausgewählte Objekte aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Show the dates the items would get, before anything changes</source>
        <translation>Zeigt die Daten, die die Objekte erhalten würden, bevor etwas geändert wird</translation>
    </message>
    <message>
        <source>Touch</source>
        <translation>Zeitstempel ändern</translation>
    </message>
    <message>
        <source>Show touch options...</source>
        <translation>Optionen zum Ändern der Zeitstempel zeigen...</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Open location in file manager</source>
        <translation>Ort im Dateimanager öffnen</translation>
    </message>
    <message>
        <source>Launch</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Run selected application, open document etc</source>
        <translation>Ausgewähltes Programm starten, Dokument öffnen usw.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Vorschau...</translation>
    </message>
    <message>
        <source>Touch all</source>
        <translation>Alle Zeitstempel ändern</translation>
    </message>
    <message>
        <source>Touch selected</source>
        <translation>Zeitstempel der Auswahl ändern</translation>
    </message>
    <message>
        <source>More tools</source>
        <translation>Weitere Werkzeuge</translation>
    </message>
</context>
<context>
    <name>TouchHistoryWindow</name>
    <message>
        <source>Touch History</source>
        <translation>Verlauf der Zeitstempeländerungen</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Wann</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Zeilen</translation>
    </message>
    <message>
        <source>Dates</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Objekte</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Items the chosen run could not touch:</source>
        <translation>Objekte, deren Zeitstempel der gewählte Durchgang nicht ändern konnte:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Restore Dates</source>
        <translation>Daten wiederherstellen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Reading...</source>
        <translation>Wird gelesen...</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weiteres</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>Restored %1: %2</source>
        <translation>Wiederhergestellt am %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>... and %1 more, not kept</source>
        <translation>
            <numerusform>... und %1 weiteres, nicht aufbewahrt</numerusform>
            <numerusform>... und %1 weitere, nicht aufbewahrt</numerusform>
        </translation>
    </message>
    <message>
        <source>Items the chosen run could not touch: none</source>
        <translation>Objekte, deren Zeitstempel der gewählte Durchgang nicht ändern konnte: keine</translation>
    </message>
    <message>
        <source>Items the chosen run could not touch (%1):</source>
        <translation>Objekte, deren Zeitstempel der gewählte Durchgang nicht ändern konnte (%1):</translation>
    </message>
    <message numerus="yes">
        <source>Restoring dates: %1 of %2 items...</source>
        <translation>
            <numerusform>Daten werden wiederhergestellt: %1 von %2 Objekt...</numerusform>
            <numerusform>Daten werden wiederhergestellt: %1 von %2 Objekten...</numerusform>
        </translation>
    </message>
    <message>
        <source>Runs</source>
        <translation>Durchläufe</translation>
    </message>
    <message>
        <source>Items the chosen run could not touch</source>
        <translation>Objekte, die der gewählte Durchlauf nicht ändern konnte</translation>
    </message>
</context>
<context>
    <name>TouchPreview</name>
    <message>
        <source>left as it is: %1</source>
        <translation>bleibt unverändert: %1</translation>
    </message>
    <message>
        <source>fails: %1</source>
        <translation>schlägt fehl: %1</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Creation before</source>
        <translation>Erstellung vorher</translation>
    </message>
    <message>
        <source>Creation after</source>
        <translation>Erstellung nachher</translation>
    </message>
    <message>
        <source>Modification before</source>
        <translation>Änderung vorher</translation>
    </message>
    <message>
        <source>Modification after</source>
        <translation>Änderung nachher</translation>
    </message>
</context>
<context>
    <name>TouchRun</name>
    <message>
        <source>Touching items, please wait (or click on Stop to abort)...</source>
        <translation>Zeitstempel der Objekte werden geändert, bitte warten (oder mit Stopp abbrechen)...</translation>
    </message>
    <message>
        <source>Choose in Preferences the item whose dates the items get.</source>
        <translation>Wählen Sie in den Einstellungen das Objekt, dessen Daten die Objekte erhalten.</translation>
    </message>
    <message>
        <source>The item whose dates the items get cannot be found: %1</source>
        <translation>Das Objekt, dessen Daten die Objekte erhalten, wurde nicht gefunden: %1</translation>
    </message>
    <message>
        <source>now</source>
        <translation>jetzt</translation>
    </message>
    <message>
        <source>date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>same as %1</source>
        <translation>wie %1</translation>
    </message>
    <message>
        <source>random</source>
        <translation>zufällig</translation>
    </message>
</context>
</TS>
