<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>AboutWindow</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stampwright</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open default email application to compose an email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open default web browser and go to applications&apos; website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddItemsDialog</name>
    <message>
        <source>Add files/folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files and folders (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AskWindow</name>
    <message>
        <source>Stampwright</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Calendar</name>
    <message>
        <source>January</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>February</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>March</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>April</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>May</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>June</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>July</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>August</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>September</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>October</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>November</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>December</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S</source>
        <comment>Sunday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M</source>
        <comment>Monday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T</source>
        <comment>Tuesday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>W</source>
        <comment>Wednesday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T</source>
        <comment>Thursday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F</source>
        <comment>Friday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S</source>
        <comment>Saturday</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 %3</source>
        <comment>day, name of the month, year</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChooseItemDialog</name>
    <message>
        <source>Same as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files and folders (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dates</name>
    <message>
        <source>The offset must look like +2:00, -1d 02:30:00 or +3d.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The offset may be at most %1 days and 23:59:59.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The zone offset must be between -14:00 and +14:00.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The zone offset must look like +02:00, -5:00 or +0530.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown time zone &quot;%1&quot;: use UTC, an offset such as +02:00 or a name such as Europe/Berlin.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Globals</name>
    <message>
        <source>User manual was not found, it is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open the user manual.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright © 2026 Brackenfold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving (and/or loading) the list may take a long time, continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ItemListModel</name>
    <message>
        <source>%1 item in list (check Preferences prior to touching)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 items in list (check Preferences prior to touching)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ItemListView</name>
    <message>
        <source>Item list</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Filename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stampwright</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The saved list of items &quot;%1&quot; could not be read (%2). The file is left as it is: the list will not be saved when the program quits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to touch the item %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to touch the selected items?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to touch ALL items?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must select which dates to modify in Preferences.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was touched: the journal that keeps the dates the items had, so that the run can be undone, could not be created in &quot;%1&quot; (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The run was stopped: its journal, which keeps the dates the items had, could not be written in &quot;%1&quot; (%2). What was touched before can be undone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restoring dates, please wait (or click on Stop to abort)...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MenuBar1</name>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add file(s)/folder(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove non-existent items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to location in file manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Touch all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Touch selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Touch History...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo Touch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotifyWindow</name>
    <message>
        <source>Stampwright</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrefsWindow</name>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm touching :)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove items from list when touched</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the item list when application quits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How would you like to change the date and time?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files and folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Just files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Just folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Items to touch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify creation date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify &apos;last modified&apos; date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use current date/time values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To specific date/time values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use random date/time values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From the item&apos;s contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From the item&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shifted by an offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same as another item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How to change the date and time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AM or PM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calendar...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Between 1970 and 2040</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forward to 2040</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backward to 1970</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Range of random dates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No item chosen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file or folder whose dates every item gets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must select one or both modify date options.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An invalid time was supplied, try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An invalid date was supplied, try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An invalid date was specified, try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the item whose dates the items get (Same as: Choose...).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dates from the items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+2:00, -1d 02:30:00, +3d</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How far each item&apos;s own dates move: + later, - earlier; whole days with &quot;d&quot;, then hours:minutes, with seconds if needed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the file or folder whose dates every item gets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same as:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This computer&apos;s zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The time zone of dates recorded without one (in names, and in most cameras&apos; dates): this computer&apos;s, UTC, an offset such as +02:00, or a zone name such as Europe/Berlin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zone:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep their dates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Newest date inside</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oldest date inside</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What a folder gets when each item&apos;s dates come from its contents or its name: its own dates kept, or the newest or the oldest date given to what it holds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folders:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increase hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decrease hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increase minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decrease minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increase day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decrease day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increase year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decrease year</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>The selected rows (%n), as Touch selected would touch them.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>All rows (%n), as Touch all would touch them.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop looking at the items; what is shown stays</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Touch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the preview and touch these rows, giving them the dates shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 item</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Looking at the items... %1 so far</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped: %1 shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Items and their dates</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RunHistory</name>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interrupted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreadable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creation and modification</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modification</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No dates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>from each file&apos;s contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>from each item&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>each item&apos;s own dates, shifted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the dates of another item or an instant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>current date/time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a specific date/time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>random, between 1970 and 2040</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>random, forward to 2040</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>random, backward to 1970</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>random time of day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>a run&apos;s description, then one more clause</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>files only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>folders only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>folders without their contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>folders get the newest date inside</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>folders get the oldest date inside</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <comment>the first rows&apos; names, then how many more</comment>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2 (%3)</source>
        <comment>path: reason (the step that failed)</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>could not look at the item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>could not open the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>could not open the folder for its owner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>could not read the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>could not set the dates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>could not restore the folder&apos;s permissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>could not find the folder again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>could not write the run&apos;s journal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>could not set the creation date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>could not find the item&apos;s date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>could not touch the item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 item will get back the dates it had before the run. Restore its dates?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 items will get back the dates they had before the run. Restore their dates?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>The run is still going on, or its dates are being restored already: nothing was restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 restored, %2 changed since, %3 gone, %4 failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 restored, %2 changed since, %3 gone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped: %1. Restoring the run again gives back the rest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history keeps the last %1 runs and at most %2 MB; the oldest runs go first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Partly restored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Partly restored: %1. Items that were not there or could not be changed (a volume not connected, or read-only) get their dates back when the run is undone again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>process %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, process %2</source>
        <comment>a program&apos;s name and its process id</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was restored: another touch run or restore is going on (%1). Try again once it has ended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was touched: another touch run or restore is going on (%1). Try again once it has ended.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SupMisc</name>
    <message>
        <source>%1 Bytes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Toolbar1</name>
    <message>
        <source>Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add files/folders to the list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the selected items from the list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the dates the items would get, before anything changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Touch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show touch options...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open location in file manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Launch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run selected application, open document etc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Touch all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Touch selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More tools</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TouchHistoryWindow</name>
    <message>
        <source>Touch History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Items the chosen run could not touch:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Dates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Restored %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>... and %1 more, not kept</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Items the chosen run could not touch: none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Items the chosen run could not touch (%1):</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Restoring dates: %1 of %2 items...</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Runs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Items the chosen run could not touch</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TouchPreview</name>
    <message>
        <source>left as it is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fails: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creation before</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creation after</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modification before</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modification after</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TouchRun</name>
    <message>
        <source>Touching items, please wait (or click on Stop to abort)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose in Preferences the item whose dates the items get.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The item whose dates the items get cannot be found: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>same as %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>random</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
