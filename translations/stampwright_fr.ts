<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AboutWindow</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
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
        <translation>Ouvre l&apos;application de messagerie par défaut pour rédiger un courriel</translation>
    </message>
    <message>
        <source>Open default web browser and go to applications&apos; website</source>
        <translation>Ouvre le navigateur web par défaut sur le site du programme</translation>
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
        <translation>Ajouter des fichiers ou dossiers</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>Show:</source>
        <translation>Afficher :</translation>
    </message>
    <message>
        <source>Files and folders (*)</source>
        <translation>Fichiers et dossiers (*)</translation>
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
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
</context>
<context>
    <name>Calendar</name>
    <message>
        <source>January</source>
        <translation>janvier</translation>
    </message>
    <message>
        <source>February</source>
        <translation>février</translation>
    </message>
    <message>
        <source>March</source>
        <translation>mars</translation>
    </message>
    <message>
        <source>April</source>
        <translation>avril</translation>
    </message>
    <message>
        <source>May</source>
        <translation>mai</translation>
    </message>
    <message>
        <source>June</source>
        <translation>juin</translation>
    </message>
    <message>
        <source>July</source>
        <translation>juillet</translation>
    </message>
    <message>
        <source>August</source>
        <translation>août</translation>
    </message>
    <message>
        <source>September</source>
        <translation>septembre</translation>
    </message>
    <message>
        <source>October</source>
        <translation>octobre</translation>
    </message>
    <message>
        <source>November</source>
        <translation>novembre</translation>
    </message>
    <message>
        <source>December</source>
        <translation>décembre</translation>
    </message>
    <message>
        <source>Choose a date</source>
        <translation>Choisir une date</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mois</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Année</translation>
    </message>
    <message>
        <source>S</source>
        <comment>Sunday</comment>
        <translation>D</translation>
    </message>
    <message>
        <source>M</source>
        <comment>Monday</comment>
        <translation>L</translation>
    </message>
    <message>
        <source>T</source>
        <comment>Tuesday</comment>
        <translation>M</translation>
    </message>
    <message>
        <source>W</source>
        <comment>Wednesday</comment>
        <translation>M</translation>
    </message>
    <message>
        <source>T</source>
        <comment>Thursday</comment>
        <translation>J</translation>
    </message>
    <message>
        <source>F</source>
        <comment>Friday</comment>
        <translation>V</translation>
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
        <translation>Mois précédent</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Aujourd&apos;hui</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Mois suivant</translation>
    </message>
    <message>
        <source>%1 %2 %3</source>
        <comment>day, name of the month, year</comment>
        <translation>%1 %2 %3</translation>
    </message>
</context>
<context>
    <name>ChooseItemDialog</name>
    <message>
        <source>Same as</source>
        <translation>Comme</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>Show:</source>
        <translation>Afficher :</translation>
    </message>
    <message>
        <source>Files and folders (*)</source>
        <translation>Fichiers et dossiers (*)</translation>
    </message>
</context>
<context>
    <name>Dates</name>
    <message>
        <source>The offset must look like +2:00, -1d 02:30:00 or +3d.</source>
        <translation>Le décalage doit ressembler à +2:00, -1d 02:30:00 ou +3d.</translation>
    </message>
    <message>
        <source>The offset may be at most %1 days and 23:59:59.</source>
        <translation>Le décalage peut être au plus de %1 jours et 23:59:59.</translation>
    </message>
    <message>
        <source>The zone offset must be between -14:00 and +14:00.</source>
        <translation>Le décalage du fuseau doit être compris entre -14:00 et +14:00.</translation>
    </message>
    <message>
        <source>The zone offset must look like +02:00, -5:00 or +0530.</source>
        <translation>Le décalage du fuseau doit ressembler à +02:00, -5:00 ou +0530.</translation>
    </message>
    <message>
        <source>Unknown time zone &quot;%1&quot;: use UTC, an offset such as +02:00 or a name such as Europe/Berlin.</source>
        <translation>Fuseau horaire inconnu « %1 » : utilisez UTC, un décalage comme +02:00 ou un nom comme Europe/Berlin.</translation>
    </message>
</context>
<context>
    <name>Globals</name>
    <message>
        <source>User manual was not found, it is missing.</source>
        <translation>Le manuel d&apos;utilisation est introuvable : il manque.</translation>
    </message>
    <message>
        <source>Unable to open the user manual.</source>
        <translation>Impossible d&apos;ouvrir le manuel d&apos;utilisation.</translation>
    </message>
    <message>
        <source>Copyright © 2026 Brackenfold</source>
        <translation>Copyright © 2026 Brackenfold</translation>
    </message>
    <message>
        <source>Saving (and/or loading) the list may take a long time, continue?</source>
        <translation>L&apos;enregistrement (ou le chargement) de la liste peut prendre longtemps. Continuer ?</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>c&apos;est un dossier</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
</context>
<context>
    <name>ItemListModel</name>
    <message>
        <source>%1 item in list (check Preferences prior to touching)</source>
        <translation>%1 élément dans la liste (vérifiez les préférences avant de modifier les dates)</translation>
    </message>
    <message numerus="yes">
        <source>%1 items in list (check Preferences prior to touching)</source>
        <translation>
            <numerusform>%1 élément dans la liste (vérifiez les préférences avant de modifier les dates)</numerusform>
            <numerusform>%1 éléments dans la liste (vérifiez les préférences avant de modifier les dates)</numerusform>
        </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Emplacement</translation>
    </message>
</context>
<context>
    <name>ItemListView</name>
    <message>
        <source>Item list</source>
        <translation>Liste des éléments</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Filename</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>Stampwright</source>
        <translation>Stampwright</translation>
    </message>
    <message>
        <source>The saved list of items &quot;%1&quot; could not be read (%2). The file is left as it is: the list will not be saved when the program quits.</source>
        <translation>La liste d&apos;éléments enregistrée « %1 » n&apos;a pas pu être lue (%2). Le fichier reste tel quel : la liste ne sera pas enregistrée à la fermeture du programme.</translation>
    </message>
    <message>
        <source>Are you sure you want to touch the item %1?</source>
        <translation>Voulez-vous vraiment modifier les dates de l&apos;élément %1 ?</translation>
    </message>
    <message>
        <source>Are you sure you want to touch the selected items?</source>
        <translation>Voulez-vous vraiment modifier les dates des éléments sélectionnés ?</translation>
    </message>
    <message>
        <source>Are you sure you want to touch ALL items?</source>
        <translation>Voulez-vous vraiment modifier les dates de TOUS les éléments ?</translation>
    </message>
    <message>
        <source>You must select which dates to modify in Preferences.</source>
        <translation>Vous devez choisir dans les préférences quelles dates modifier.</translation>
    </message>
    <message>
        <source>Nothing was touched: the journal that keeps the dates the items had, so that the run can be undone, could not be created in &quot;%1&quot; (%2).</source>
        <translation>Aucune date n&apos;a été modifiée : le journal qui garde les dates qu&apos;avaient les éléments, pour pouvoir annuler l&apos;opération, n&apos;a pas pu être créé dans « %1 » (%2).</translation>
    </message>
    <message>
        <source>The run was stopped: its journal, which keeps the dates the items had, could not be written in &quot;%1&quot; (%2). What was touched before can be undone.</source>
        <translation>L&apos;opération a été arrêtée : son journal, qui garde les dates qu&apos;avaient les éléments, n&apos;a pas pu être écrit dans « %1 » (%2). Les dates modifiées jusque-là peuvent être rétablies.</translation>
    </message>
    <message>
        <source>Restoring dates, please wait (or click on Stop to abort)...</source>
        <translation>Rétablissement des dates, veuillez patienter (ou cliquez sur Arrêter pour interrompre)...</translation>
    </message>
</context>
<context>
    <name>MenuBar1</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Add file(s)/folder(s)</source>
        <translation>Ajouter des fichiers ou dossiers</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Remove non-existent items</source>
        <translation>Retirer les éléments inexistants</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Go to location in file manager</source>
        <translation>Afficher l&apos;emplacement dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Aperçu...</translation>
    </message>
    <message>
        <source>Touch all</source>
        <translation>Modifier les dates de tout</translation>
    </message>
    <message>
        <source>Touch selected</source>
        <translation>Modifier les dates de la sélection</translation>
    </message>
    <message>
        <source>Touch History...</source>
        <translation>Historique des modifications de dates...</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Co&amp;uper</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>C&amp;oller</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Tout &amp;sélectionner</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Site web</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Undo Touch</source>
        <translation>Annuler la modification des dates</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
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
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Confirm touching :)</source>
        <translation>Confirmer avant de modifier les dates :)</translation>
    </message>
    <message>
        <source>Remove items from list when touched</source>
        <translation>Retirer de la liste les éléments dont les dates ont été modifiées</translation>
    </message>
    <message>
        <source>Save the item list when application quits</source>
        <translation>Enregistrer la liste des éléments à la fermeture du programme</translation>
    </message>
    <message>
        <source>How would you like to change the date and time?</source>
        <translation>Comment voulez-vous modifier la date et l&apos;heure ?</translation>
    </message>
    <message>
        <source>Files and folders</source>
        <translation>Fichiers et dossiers</translation>
    </message>
    <message>
        <source>Just files</source>
        <translation>Fichiers seulement</translation>
    </message>
    <message>
        <source>Just folders</source>
        <translation>Dossiers seulement</translation>
    </message>
    <message>
        <source>Items to touch</source>
        <translation>Éléments dont les dates sont modifiées</translation>
    </message>
    <message>
        <source>Modify creation date</source>
        <translation>Modifier la date de création</translation>
    </message>
    <message>
        <source>Modify &apos;last modified&apos; date</source>
        <translation>Modifier la date de dernière modification</translation>
    </message>
    <message>
        <source>Use current date/time values</source>
        <translation>Date et heure actuelles</translation>
    </message>
    <message>
        <source>To specific date/time values</source>
        <translation>Date et heure précises</translation>
    </message>
    <message>
        <source>Use random date/time values</source>
        <translation>Date et heure aléatoires</translation>
    </message>
    <message>
        <source>From the item&apos;s contents</source>
        <translation>D&apos;après le contenu de l&apos;élément</translation>
    </message>
    <message>
        <source>From the item&apos;s name</source>
        <translation>D&apos;après le nom de l&apos;élément</translation>
    </message>
    <message>
        <source>Shifted by an offset</source>
        <translation>Décalées d&apos;un intervalle</translation>
    </message>
    <message>
        <source>Same as another item</source>
        <translation>Comme un autre élément</translation>
    </message>
    <message>
        <source>How to change the date and time</source>
        <translation>Comment modifier la date et l&apos;heure</translation>
    </message>
    <message>
        <source>hour</source>
        <translation>heure</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutes</translation>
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
        <translation>AM ou PM</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Maintenant</translation>
    </message>
    <message>
        <source>day</source>
        <translation>jour</translation>
    </message>
    <message>
        <source>month</source>
        <translation>mois</translation>
    </message>
    <message>
        <source>year</source>
        <translation>année</translation>
    </message>
    <message>
        <source>Calendar...</source>
        <translation>Calendrier...</translation>
    </message>
    <message>
        <source>Between 1970 and 2040</source>
        <translation>Entre 1970 et 2040</translation>
    </message>
    <message>
        <source>Forward to 2040</source>
        <translation>En avant jusqu&apos;en 2040</translation>
    </message>
    <message>
        <source>Backward to 1970</source>
        <translation>En arrière jusqu&apos;en 1970</translation>
    </message>
    <message>
        <source>Range of random dates</source>
        <translation>Plage des dates aléatoires</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>No item chosen</source>
        <translation>Aucun élément choisi</translation>
    </message>
    <message>
        <source>The file or folder whose dates every item gets</source>
        <translation>Le fichier ou le dossier dont chaque élément prend les dates</translation>
    </message>
    <message>
        <source>You must select one or both modify date options.</source>
        <translation>Vous devez choisir au moins une des deux dates à modifier.</translation>
    </message>
    <message>
        <source>An invalid time was supplied, try again.</source>
        <translation>L&apos;heure indiquée n&apos;est pas valide, réessayez.</translation>
    </message>
    <message>
        <source>An invalid date was supplied, try again.</source>
        <translation>La date indiquée n&apos;est pas valide, réessayez.</translation>
    </message>
    <message>
        <source>An invalid date was specified, try again.</source>
        <translation>La date saisie n&apos;est pas valide, réessayez.</translation>
    </message>
    <message>
        <source>Choose the item whose dates the items get (Same as: Choose...).</source>
        <translation>Choisissez l&apos;élément dont les éléments prennent les dates (Comme : Choisir...).</translation>
    </message>
    <message>
        <source>Dates from the items</source>
        <translation>Dates tirées des éléments</translation>
    </message>
    <message>
        <source>+2:00, -1d 02:30:00, +3d</source>
        <translation>+2:00, -1d 02:30:00, +3d</translation>
    </message>
    <message>
        <source>How far each item&apos;s own dates move: + later, - earlier; whole days with &quot;d&quot;, then hours:minutes, with seconds if needed</source>
        <translation>De combien les dates de chaque élément se déplacent : + plus tard, - plus tôt ; les jours entiers avec « d », puis heures:minutes, avec les secondes si besoin</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>Décalage :</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Choisir...</translation>
    </message>
    <message>
        <source>Choose the file or folder whose dates every item gets</source>
        <translation>Choisit le fichier ou le dossier dont chaque élément prend les dates</translation>
    </message>
    <message>
        <source>Same as:</source>
        <translation>Comme :</translation>
    </message>
    <message>
        <source>This computer&apos;s zone</source>
        <translation>Fuseau de cet ordinateur</translation>
    </message>
    <message>
        <source>Zone</source>
        <translation>Fuseau</translation>
    </message>
    <message>
        <source>The time zone of dates recorded without one (in names, and in most cameras&apos; dates): this computer&apos;s, UTC, an offset such as +02:00, or a zone name such as Europe/Berlin</source>
        <translation>Le fuseau horaire des dates enregistrées sans fuseau (dans les noms, et dans les dates de la plupart des appareils photo) : celui de cet ordinateur, UTC, un décalage comme +02:00 ou un nom de fuseau comme Europe/Berlin</translation>
    </message>
    <message>
        <source>Zone:</source>
        <translation>Fuseau :</translation>
    </message>
    <message>
        <source>Keep their dates</source>
        <translation>Garder leurs dates</translation>
    </message>
    <message>
        <source>Newest date inside</source>
        <translation>Date la plus récente du contenu</translation>
    </message>
    <message>
        <source>Oldest date inside</source>
        <translation>Date la plus ancienne du contenu</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>What a folder gets when each item&apos;s dates come from its contents or its name: its own dates kept, or the newest or the oldest date given to what it holds</source>
        <translation>Ce que reçoit un dossier quand les dates de chaque élément viennent de son contenu ou de son nom : ses propres dates sont gardées, ou la date la plus récente ou la plus ancienne donnée à son contenu</translation>
    </message>
    <message>
        <source>Folders:</source>
        <translation>Dossiers :</translation>
    </message>
    <message>
        <source>Increase hour</source>
        <translation>Augmenter l&apos;heure</translation>
    </message>
    <message>
        <source>Decrease hour</source>
        <translation>Diminuer l&apos;heure</translation>
    </message>
    <message>
        <source>Increase minutes</source>
        <translation>Augmenter les minutes</translation>
    </message>
    <message>
        <source>Decrease minutes</source>
        <translation>Diminuer les minutes</translation>
    </message>
    <message>
        <source>Increase day</source>
        <translation>Augmenter le jour</translation>
    </message>
    <message>
        <source>Decrease day</source>
        <translation>Diminuer le jour</translation>
    </message>
    <message>
        <source>Increase year</source>
        <translation>Augmenter l&apos;année</translation>
    </message>
    <message>
        <source>Decrease year</source>
        <translation>Diminuer l&apos;année</translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message numerus="yes">
        <source>The selected rows (%n), as Touch selected would touch them.</source>
        <translation>
            <numerusform>La ligne sélectionnée (%n), telle que « Modifier les dates de la sélection » la modifierait.</numerusform>
            <numerusform>Les lignes sélectionnées (%n), telles que « Modifier les dates de la sélection » les modifierait.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>All rows (%n), as Touch all would touch them.</source>
        <translation>
            <numerusform>Toutes les lignes (%n), telles que « Modifier les dates de tout » les modifierait.</numerusform>
            <numerusform>Toutes les lignes (%n), telles que « Modifier les dates de tout » les modifierait.</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Stop looking at the items; what is shown stays</source>
        <translation>Arrêter d&apos;examiner les éléments ; ce qui est affiché reste</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Touch</source>
        <translation>Modifier les dates</translation>
    </message>
    <message>
        <source>Close the preview and touch these rows, giving them the dates shown</source>
        <translation>Ferme l&apos;aperçu et modifie les dates de ces lignes en leur donnant les dates affichées</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 élément</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n élément</numerusform>
            <numerusform>%n éléments</numerusform>
        </translation>
    </message>
    <message>
        <source>Looking at the items... %1 so far</source>
        <translation>Examen des éléments... %1 jusqu&apos;ici</translation>
    </message>
    <message>
        <source>Stopped: %1 shown</source>
        <translation>Arrêté : %1 affiché(s)</translation>
    </message>
    <message>
        <source>Items and their dates</source>
        <translation>Éléments et leurs dates</translation>
    </message>
</context>
<context>
    <name>RunHistory</name>
    <message>
        <source>Done</source>
        <translation>Terminée</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Arrêtée</translation>
    </message>
    <message>
        <source>Interrupted</source>
        <translation>Interrompue</translation>
    </message>
    <message>
        <source>Restored</source>
        <translation>Rétablie</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>En cours</translation>
    </message>
    <message>
        <source>Unreadable</source>
        <translation>Illisible</translation>
    </message>
    <message>
        <source>Creation and modification</source>
        <translation>Création et modification</translation>
    </message>
    <message>
        <source>Creation</source>
        <translation>Création</translation>
    </message>
    <message>
        <source>Modification</source>
        <translation>Modification</translation>
    </message>
    <message>
        <source>No dates</source>
        <translation>Aucune date</translation>
    </message>
    <message>
        <source>from each file&apos;s contents</source>
        <translation>d&apos;après le contenu de chaque fichier</translation>
    </message>
    <message>
        <source>from each item&apos;s name</source>
        <translation>d&apos;après le nom de chaque élément</translation>
    </message>
    <message>
        <source>each item&apos;s own dates, shifted</source>
        <translation>les propres dates de chaque élément, décalées</translation>
    </message>
    <message>
        <source>the dates of another item or an instant</source>
        <translation>les dates d&apos;un autre élément ou d&apos;un instant</translation>
    </message>
    <message>
        <source>current date/time</source>
        <translation>date et heure actuelles</translation>
    </message>
    <message>
        <source>a specific date/time</source>
        <translation>une date et une heure précises</translation>
    </message>
    <message>
        <source>random, between 1970 and 2040</source>
        <translation>aléatoire, entre 1970 et 2040</translation>
    </message>
    <message>
        <source>random, forward to 2040</source>
        <translation>aléatoire, en avant jusqu&apos;en 2040</translation>
    </message>
    <message>
        <source>random, backward to 1970</source>
        <translation>aléatoire, en arrière jusqu&apos;en 1970</translation>
    </message>
    <message>
        <source>random time of day</source>
        <translation>heure du jour aléatoire</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>a run&apos;s description, then one more clause</comment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>files only</source>
        <translation>fichiers seulement</translation>
    </message>
    <message>
        <source>folders only</source>
        <translation>dossiers seulement</translation>
    </message>
    <message>
        <source>folders without their contents</source>
        <translation>dossiers sans leur contenu</translation>
    </message>
    <message>
        <source>folders get the newest date inside</source>
        <translation>les dossiers prennent la date la plus récente de leur contenu</translation>
    </message>
    <message>
        <source>folders get the oldest date inside</source>
        <translation>les dossiers prennent la date la plus ancienne de leur contenu</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <comment>the first rows&apos; names, then how many more</comment>
        <translation>
            <numerusform>%1 et %n autre</numerusform>
            <numerusform>%1 et %n autres</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2 (%3)</source>
        <comment>path: reason (the step that failed)</comment>
        <translation>%1 : %2 (%3)</translation>
    </message>
    <message>
        <source>could not look at the item</source>
        <translation>impossible d&apos;examiner l&apos;élément</translation>
    </message>
    <message>
        <source>could not open the folder</source>
        <translation>impossible d&apos;ouvrir le dossier</translation>
    </message>
    <message>
        <source>could not open the folder for its owner</source>
        <translation>impossible d&apos;ouvrir le dossier pour son propriétaire</translation>
    </message>
    <message>
        <source>could not read the folder</source>
        <translation>impossible de lire le dossier</translation>
    </message>
    <message>
        <source>could not set the dates</source>
        <translation>impossible de fixer les dates</translation>
    </message>
    <message>
        <source>could not restore the folder&apos;s permissions</source>
        <translation>impossible de rétablir les permissions du dossier</translation>
    </message>
    <message>
        <source>could not find the folder again</source>
        <translation>impossible de retrouver le dossier</translation>
    </message>
    <message>
        <source>could not write the run&apos;s journal</source>
        <translation>impossible d&apos;écrire le journal de l&apos;opération</translation>
    </message>
    <message>
        <source>could not set the creation date</source>
        <translation>impossible de fixer la date de création</translation>
    </message>
    <message>
        <source>could not find the item&apos;s date</source>
        <translation>impossible de trouver la date de l&apos;élément</translation>
    </message>
    <message>
        <source>could not touch the item</source>
        <translation>impossible de modifier les dates de l&apos;élément</translation>
    </message>
    <message>
        <source>1 item will get back the dates it had before the run. Restore its dates?</source>
        <translation>1 élément va retrouver les dates qu&apos;il avait avant l&apos;opération. Rétablir ses dates ?</translation>
    </message>
    <message numerus="yes">
        <source>%1 items will get back the dates they had before the run. Restore their dates?</source>
        <translation>
            <numerusform>%1 élément va retrouver les dates qu&apos;il avait avant l&apos;opération. Rétablir ses dates ?</numerusform>
            <numerusform>%1 éléments vont retrouver les dates qu&apos;ils avaient avant l&apos;opération. Rétablir leurs dates ?</numerusform>
        </translation>
    </message>
    <message>
        <source>The run is still going on, or its dates are being restored already: nothing was restored.</source>
        <translation>L&apos;opération est toujours en cours, ou ses dates sont déjà en cours de rétablissement : rien n&apos;a été rétabli.</translation>
    </message>
    <message>
        <source>%1 restored, %2 changed since, %3 gone, %4 failed</source>
        <translation>rétablis : %1, modifiés depuis : %2, disparus : %3, en échec : %4</translation>
    </message>
    <message>
        <source>%1 restored, %2 changed since, %3 gone</source>
        <translation>rétablis : %1, modifiés depuis : %2, disparus : %3</translation>
    </message>
    <message>
        <source>Stopped: %1. Restoring the run again gives back the rest.</source>
        <translation>Arrêté : %1. Rétablir à nouveau l&apos;opération rend le reste.</translation>
    </message>
    <message>
        <source>The history keeps the last %1 runs and at most %2 MB; the oldest runs go first.</source>
        <translation>L&apos;historique garde les %1 dernières opérations et au plus %2 Mo ; les plus anciennes partent en premier.</translation>
    </message>
    <message>
        <source>Partly restored</source>
        <translation>Rétablie en partie</translation>
    </message>
    <message>
        <source>Partly restored: %1. Items that were not there or could not be changed (a volume not connected, or read-only) get their dates back when the run is undone again.</source>
        <translation>Rétablie en partie : %1. Les éléments absents ou qui n&apos;ont pas pu être modifiés (un volume non connecté, ou en lecture seule) retrouvent leurs dates quand l&apos;opération est annulée à nouveau.</translation>
    </message>
    <message>
        <source>another program</source>
        <translation>un autre programme</translation>
    </message>
    <message>
        <source>process %1</source>
        <translation>processus %1</translation>
    </message>
    <message>
        <source>%1, process %2</source>
        <comment>a program&apos;s name and its process id</comment>
        <translation>%1, processus %2</translation>
    </message>
    <message>
        <source>Nothing was restored: another touch run or restore is going on (%1). Try again once it has ended.</source>
        <translation>Rien n&apos;a été rétabli : une autre opération ou un autre rétablissement est en cours (%1). Réessayez une fois qu&apos;il est terminé.</translation>
    </message>
    <message>
        <source>Nothing was touched: another touch run or restore is going on (%1). Try again once it has ended.</source>
        <translation>Aucune date n&apos;a été modifiée : une autre opération ou un autre rétablissement est en cours (%1). Réessayez une fois qu&apos;il est terminé.</translation>
    </message>
</context>
<context>
    <name>SupMisc</name>
    <message>
        <source>%1 Bytes</source>
        <translation>%1 octets</translation>
    </message>
</context>
<context>
    <name>Toolbar1</name>
    <message>
        <source>Toolbar</source>
        <translation>Barre d&apos;outils</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Add files/folders to the list</source>
        <translation>Ajoute des fichiers ou dossiers à la liste</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Remove the selected items from the list</source>
        <translation>Retire de la liste les éléments sélectionnés</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Show the dates the items would get, before anything changes</source>
        <translation>Montre les dates que prendraient les éléments, avant toute modification</translation>
    </message>
    <message>
        <source>Touch</source>
        <translation>Modifier les dates</translation>
    </message>
    <message>
        <source>Show touch options...</source>
        <translation>Afficher les options de modification des dates...</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Open location in file manager</source>
        <translation>Ouvre l&apos;emplacement dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Launch</source>
        <translation>Lancer</translation>
    </message>
    <message>
        <source>Run selected application, open document etc</source>
        <translation>Lance l&apos;application sélectionnée, ouvre le document, etc.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Aperçu...</translation>
    </message>
    <message>
        <source>Touch all</source>
        <translation>Modifier les dates de tout</translation>
    </message>
    <message>
        <source>Touch selected</source>
        <translation>Modifier les dates de la sélection</translation>
    </message>
    <message>
        <source>More tools</source>
        <translation>Plus d&apos;outils</translation>
    </message>
</context>
<context>
    <name>TouchHistoryWindow</name>
    <message>
        <source>Touch History</source>
        <translation>Historique des modifications de dates</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Quand</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Lignes</translation>
    </message>
    <message>
        <source>Dates</source>
        <translation>Dates</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Éléments</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>En échec</translation>
    </message>
    <message>
        <source>State</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Items the chosen run could not touch:</source>
        <translation>Éléments dont l&apos;opération choisie n&apos;a pas pu modifier les dates :</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Restore Dates</source>
        <translation>Rétablir les dates</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Reading...</source>
        <translation>Lecture...</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>et %n autre</numerusform>
            <numerusform>et %n autres</numerusform>
        </translation>
    </message>
    <message>
        <source>Restored %1: %2</source>
        <translation>Rétablie le %1 : %2</translation>
    </message>
    <message numerus="yes">
        <source>... and %1 more, not kept</source>
        <translation>
            <numerusform>... et %1 autre, non conservé</numerusform>
            <numerusform>... et %1 autres, non conservés</numerusform>
        </translation>
    </message>
    <message>
        <source>Items the chosen run could not touch: none</source>
        <translation>Éléments dont l&apos;opération choisie n&apos;a pas pu modifier les dates : aucun</translation>
    </message>
    <message>
        <source>Items the chosen run could not touch (%1):</source>
        <translation>Éléments dont l&apos;opération choisie n&apos;a pas pu modifier les dates (%1) :</translation>
    </message>
    <message numerus="yes">
        <source>Restoring dates: %1 of %2 items...</source>
        <translation>
            <numerusform>Rétablissement des dates : %1 sur %2 élément...</numerusform>
            <numerusform>Rétablissement des dates : %1 sur %2 éléments...</numerusform>
        </translation>
    </message>
    <message>
        <source>Runs</source>
        <translation>Exécutions</translation>
    </message>
    <message>
        <source>Items the chosen run could not touch</source>
        <translation>Éléments que l&apos;exécution choisie n&apos;a pas pu modifier</translation>
    </message>
</context>
<context>
    <name>TouchPreview</name>
    <message>
        <source>left as it is: %1</source>
        <translation>laissé tel quel : %1</translation>
    </message>
    <message>
        <source>fails: %1</source>
        <translation>échoue : %1</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Chemin</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Creation before</source>
        <translation>Création avant</translation>
    </message>
    <message>
        <source>Creation after</source>
        <translation>Création après</translation>
    </message>
    <message>
        <source>Modification before</source>
        <translation>Modification avant</translation>
    </message>
    <message>
        <source>Modification after</source>
        <translation>Modification après</translation>
    </message>
</context>
<context>
    <name>TouchRun</name>
    <message>
        <source>Touching items, please wait (or click on Stop to abort)...</source>
        <translation>Modification des dates des éléments, veuillez patienter (ou cliquez sur Arrêter pour interrompre)...</translation>
    </message>
    <message>
        <source>Choose in Preferences the item whose dates the items get.</source>
        <translation>Choisissez dans les préférences l&apos;élément dont les éléments prennent les dates.</translation>
    </message>
    <message>
        <source>The item whose dates the items get cannot be found: %1</source>
        <translation>L&apos;élément dont les éléments prennent les dates est introuvable : %1</translation>
    </message>
    <message>
        <source>now</source>
        <translation>maintenant</translation>
    </message>
    <message>
        <source>date</source>
        <translation>date</translation>
    </message>
    <message>
        <source>same as %1</source>
        <translation>comme %1</translation>
    </message>
    <message>
        <source>random</source>
        <translation>aléatoire</translation>
    </message>
</context>
</TS>
