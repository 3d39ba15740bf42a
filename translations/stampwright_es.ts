<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AboutWindow</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Stampwright</source>
        <translation>Stampwright</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
    <message>
        <source>Open default email application to compose an email</source>
        <translation>Abre la aplicación de correo predeterminada para redactar un mensaje</translation>
    </message>
    <message>
        <source>Open default web browser and go to applications&apos; website</source>
        <translation>Abre el navegador web predeterminado en el sitio del programa</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>AddItemsDialog</name>
    <message>
        <source>Add files/folders</source>
        <translation>Añadir archivos o carpetas</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>Show:</source>
        <translation>Mostrar:</translation>
    </message>
    <message>
        <source>Files and folders (*)</source>
        <translation>Archivos y carpetas (*)</translation>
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
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>Calendar</name>
    <message>
        <source>January</source>
        <translation>enero</translation>
    </message>
    <message>
        <source>February</source>
        <translation>febrero</translation>
    </message>
    <message>
        <source>March</source>
        <translation>marzo</translation>
    </message>
    <message>
        <source>April</source>
        <translation>abril</translation>
    </message>
    <message>
        <source>May</source>
        <translation>mayo</translation>
    </message>
    <message>
        <source>June</source>
        <translation>junio</translation>
    </message>
    <message>
        <source>July</source>
        <translation>julio</translation>
    </message>
    <message>
        <source>August</source>
        <translation>agosto</translation>
    </message>
    <message>
        <source>September</source>
        <translation>septiembre</translation>
    </message>
    <message>
        <source>October</source>
        <translation>octubre</translation>
    </message>
    <message>
        <source>November</source>
        <translation>noviembre</translation>
    </message>
    <message>
        <source>December</source>
        <translation>diciembre</translation>
    </message>
    <message>
        <source>Choose a date</source>
        <translation>Elegir una fecha</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mes</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Año</translation>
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
        <translation>X</translation>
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
        <translation>Mes anterior</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Hoy</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Mes siguiente</translation>
    </message>
    <message>
        <source>%1 %2 %3</source>
        <comment>day, name of the month, year</comment>
        <translation>%1 de %2 de %3</translation>
    </message>
</context>
<context>
    <name>ChooseItemDialog</name>
    <message>
        <source>Same as</source>
        <translation>Igual que</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Elegir</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>Show:</source>
        <translation>Mostrar:</translation>
    </message>
    <message>
        <source>Files and folders (*)</source>
        <translation>Archivos y carpetas (*)</translation>
    </message>
</context>
<context>
    <name>Dates</name>
    <message>
        <source>The offset must look like +2:00, -1d 02:30:00 or +3d.</source>
        <translation>El desplazamiento debe tener la forma +2:00, -1d 02:30:00 o +3d.</translation>
    </message>
    <message>
        <source>The offset may be at most %1 days and 23:59:59.</source>
        <translation>El desplazamiento puede ser como mucho de %1 días y 23:59:59.</translation>
    </message>
    <message>
        <source>The zone offset must be between -14:00 and +14:00.</source>
        <translation>El desplazamiento de la zona debe estar entre -14:00 y +14:00.</translation>
    </message>
    <message>
        <source>The zone offset must look like +02:00, -5:00 or +0530.</source>
        <translation>El desplazamiento de la zona debe tener la forma +02:00, -5:00 o +0530.</translation>
    </message>
    <message>
        <source>Unknown time zone &quot;%1&quot;: use UTC, an offset such as +02:00 or a name such as Europe/Berlin.</source>
        <translation>Zona horaria desconocida «%1»: use UTC, un desplazamiento como +02:00 o un nombre como Europe/Berlin.</translation>
    </message>
</context>
<context>
    <name>Globals</name>
    <message>
        <source>User manual was not found, it is missing.</source>
        <translation>No se encontró el manual de usuario: falta.</translation>
    </message>
    <message>
        <source>Unable to open the user manual.</source>
        <translation>No se puede abrir el manual de usuario.</translation>
    </message>
    <message>
        <source>Copyright © 2026 Brackenfold</source>
        <translation>Copyright © 2026 Brackenfold</translation>
    </message>
    <message>
        <source>Saving (and/or loading) the list may take a long time, continue?</source>
        <translation>Guardar (o cargar) la lista puede tardar mucho. ¿Continuar?</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es una carpeta</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
</context>
<context>
    <name>ItemListModel</name>
    <message>
        <source>%1 item in list (check Preferences prior to touching)</source>
        <translation>%1 elemento en la lista (revise las preferencias antes de cambiar las fechas)</translation>
    </message>
    <message numerus="yes">
        <source>%1 items in list (check Preferences prior to touching)</source>
        <translation>
            <numerusform>%1 elemento en la lista (revise las preferencias antes de cambiar las fechas)</numerusform>
            <numerusform>%1 elementos en la lista (revise las preferencias antes de cambiar las fechas)</numerusform>
        </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ubicación</translation>
    </message>
</context>
<context>
    <name>ItemListView</name>
    <message>
        <source>Item list</source>
        <translation>Lista de elementos</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Filename</source>
        <translation>Nombre de archivo</translation>
    </message>
    <message>
        <source>Stampwright</source>
        <translation>Stampwright</translation>
    </message>
    <message>
        <source>The saved list of items &quot;%1&quot; could not be read (%2). The file is left as it is: the list will not be saved when the program quits.</source>
        <translation>No se pudo leer la lista de elementos guardada «%1» (%2). El archivo se deja como está: la lista no se guardará al salir del programa.</translation>
    </message>
    <message>
        <source>Are you sure you want to touch the item %1?</source>
        <translation>¿Seguro que quiere cambiar las fechas del elemento %1?</translation>
    </message>
    <message>
        <source>Are you sure you want to touch the selected items?</source>
        <translation>¿Seguro que quiere cambiar las fechas de los elementos seleccionados?</translation>
    </message>
    <message>
        <source>Are you sure you want to touch ALL items?</source>
        <translation>¿Seguro que quiere cambiar las fechas de TODOS los elementos?</translation>
    </message>
    <message>
        <source>You must select which dates to modify in Preferences.</source>
        <translation>Debe elegir en las preferencias qué fechas cambiar.</translation>
    </message>
    <message>
        <source>Nothing was touched: the journal that keeps the dates the items had, so that the run can be undone, could not be created in &quot;%1&quot; (%2).</source>
        <translation>No se cambió ninguna fecha: el registro que guarda las fechas que tenían los elementos, para poder deshacer la operación, no se pudo crear en «%1» (%2).</translation>
    </message>
    <message>
        <source>The run was stopped: its journal, which keeps the dates the items had, could not be written in &quot;%1&quot; (%2). What was touched before can be undone.</source>
        <translation>La operación se detuvo: su registro, que guarda las fechas que tenían los elementos, no se pudo escribir en «%1» (%2). Los cambios de fecha hechos hasta entonces se pueden deshacer.</translation>
    </message>
    <message>
        <source>Restoring dates, please wait (or click on Stop to abort)...</source>
        <translation>Restaurando las fechas, espere (o pulse Detener para interrumpir)...</translation>
    </message>
</context>
<context>
    <name>MenuBar1</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Add file(s)/folder(s)</source>
        <translation>Añadir archivos o carpetas</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Remove non-existent items</source>
        <translation>Quitar los elementos que no existen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Go to location in file manager</source>
        <translation>Mostrar la ubicación en el gestor de archivos</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Vista previa...</translation>
    </message>
    <message>
        <source>Touch all</source>
        <translation>Cambiar las fechas de todo</translation>
    </message>
    <message>
        <source>Touch selected</source>
        <translation>Cambiar las fechas de la selección</translation>
    </message>
    <message>
        <source>Touch History...</source>
        <translation>Historial de cambios de fechas...</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Deshacer</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Cor&amp;tar</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Pegar</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Eliminar</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Seleccionar &amp;todo</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Sitio web</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Undo Touch</source>
        <translation>Deshacer el cambio de fechas</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Ay&amp;uda</translation>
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
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>PrefsWindow</name>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Confirm touching :)</source>
        <translation>Confirmar antes de cambiar las fechas :)</translation>
    </message>
    <message>
        <source>Remove items from list when touched</source>
        <translation>Quitar de la lista los elementos cuyas fechas se cambiaron</translation>
    </message>
    <message>
        <source>Save the item list when application quits</source>
        <translation>Guardar la lista de elementos al salir del programa</translation>
    </message>
    <message>
        <source>How would you like to change the date and time?</source>
        <translation>¿Cómo quiere cambiar la fecha y la hora?</translation>
    </message>
    <message>
        <source>Files and folders</source>
        <translation>Archivos y carpetas</translation>
    </message>
    <message>
        <source>Just files</source>
        <translation>Solo archivos</translation>
    </message>
    <message>
        <source>Just folders</source>
        <translation>Solo carpetas</translation>
    </message>
    <message>
        <source>Items to touch</source>
        <translation>Elementos cuyas fechas se cambian</translation>
    </message>
    <message>
        <source>Modify creation date</source>
        <translation>Cambiar la fecha de creación</translation>
    </message>
    <message>
        <source>Modify &apos;last modified&apos; date</source>
        <translation>Cambiar la fecha de última modificación</translation>
    </message>
    <message>
        <source>Use current date/time values</source>
        <translation>Fecha y hora actuales</translation>
    </message>
    <message>
        <source>To specific date/time values</source>
        <translation>Fecha y hora concretas</translation>
    </message>
    <message>
        <source>Use random date/time values</source>
        <translation>Fecha y hora aleatorias</translation>
    </message>
    <message>
        <source>From the item&apos;s contents</source>
        <translation>Según el contenido del elemento</translation>
    </message>
    <message>
        <source>From the item&apos;s name</source>
        <translation>Según el nombre del elemento</translation>
    </message>
    <message>
        <source>Shifted by an offset</source>
        <translation>Desplazadas un intervalo</translation>
    </message>
    <message>
        <source>Same as another item</source>
        <translation>Igual que otro elemento</translation>
    </message>
    <message>
        <source>How to change the date and time</source>
        <translation>Cómo cambiar la fecha y la hora</translation>
    </message>
    <message>
        <source>hour</source>
        <translation>hora</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutos</translation>
    </message>
    <message>
        <source>AM</source>
        <translation>a. m.</translation>
    </message>
    <message>
        <source>PM</source>
        <translation>p. m.</translation>
    </message>
    <message>
        <source>AM or PM</source>
        <translation>a. m. o p. m.</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Ahora</translation>
    </message>
    <message>
        <source>day</source>
        <translation>día</translation>
    </message>
    <message>
        <source>month</source>
        <translation>mes</translation>
    </message>
    <message>
        <source>year</source>
        <translation>año</translation>
    </message>
    <message>
        <source>Calendar...</source>
        <translation>Calendario...</translation>
    </message>
    <message>
        <source>Between 1970 and 2040</source>
        <translation>Entre 1970 y 2040</translation>
    </message>
    <message>
        <source>Forward to 2040</source>
        <translation>Hacia delante hasta 2040</translation>
    </message>
    <message>
        <source>Backward to 1970</source>
        <translation>Hacia atrás hasta 1970</translation>
    </message>
    <message>
        <source>Range of random dates</source>
        <translation>Intervalo de las fechas aleatorias</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>No item chosen</source>
        <translation>Ningún elemento elegido</translation>
    </message>
    <message>
        <source>The file or folder whose dates every item gets</source>
        <translation>El archivo o la carpeta cuyas fechas recibe cada elemento</translation>
    </message>
    <message>
        <source>You must select one or both modify date options.</source>
        <translation>Debe elegir al menos una de las dos fechas que cambiar.</translation>
    </message>
    <message>
        <source>An invalid time was supplied, try again.</source>
        <translation>La hora indicada no es válida; inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>An invalid date was supplied, try again.</source>
        <translation>La fecha indicada no es válida; inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>An invalid date was specified, try again.</source>
        <translation>La fecha introducida no es válida; inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Choose the item whose dates the items get (Same as: Choose...).</source>
        <translation>Elija el elemento cuyas fechas reciben los elementos (Igual que: Elegir...).</translation>
    </message>
    <message>
        <source>Dates from the items</source>
        <translation>Fechas tomadas de los elementos</translation>
    </message>
    <message>
        <source>+2:00, -1d 02:30:00, +3d</source>
        <translation>+2:00, -1d 02:30:00, +3d</translation>
    </message>
    <message>
        <source>How far each item&apos;s own dates move: + later, - earlier; whole days with &quot;d&quot;, then hours:minutes, with seconds if needed</source>
        <translation>Cuánto se desplazan las fechas de cada elemento: + más tarde, - más temprano; los días enteros con «d», luego horas:minutos, con segundos si hace falta</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>Desplazamiento:</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Elegir...</translation>
    </message>
    <message>
        <source>Choose the file or folder whose dates every item gets</source>
        <translation>Elige el archivo o la carpeta cuyas fechas recibe cada elemento</translation>
    </message>
    <message>
        <source>Same as:</source>
        <translation>Igual que:</translation>
    </message>
    <message>
        <source>This computer&apos;s zone</source>
        <translation>Zona de este equipo</translation>
    </message>
    <message>
        <source>Zone</source>
        <translation>Zona</translation>
    </message>
    <message>
        <source>The time zone of dates recorded without one (in names, and in most cameras&apos; dates): this computer&apos;s, UTC, an offset such as +02:00, or a zone name such as Europe/Berlin</source>
        <translation>La zona horaria de las fechas grabadas sin ella (en los nombres y en las fechas de la mayoría de las cámaras): la de este equipo, UTC, un desplazamiento como +02:00 o un nombre de zona como Europe/Berlin</translation>
    </message>
    <message>
        <source>Zone:</source>
        <translation>Zona:</translation>
    </message>
    <message>
        <source>Keep their dates</source>
        <translation>Conservar sus fechas</translation>
    </message>
    <message>
        <source>Newest date inside</source>
        <translation>Fecha más reciente del contenido</translation>
    </message>
    <message>
        <source>Oldest date inside</source>
        <translation>Fecha más antigua del contenido</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Carpetas</translation>
    </message>
    <message>
        <source>What a folder gets when each item&apos;s dates come from its contents or its name: its own dates kept, or the newest or the oldest date given to what it holds</source>
        <translation>Lo que recibe una carpeta cuando las fechas de cada elemento vienen de su contenido o de su nombre: conserva sus propias fechas, o recibe la fecha más reciente o la más antigua dada a lo que contiene</translation>
    </message>
    <message>
        <source>Folders:</source>
        <translation>Carpetas:</translation>
    </message>
    <message>
        <source>Increase hour</source>
        <translation>Aumentar la hora</translation>
    </message>
    <message>
        <source>Decrease hour</source>
        <translation>Disminuir la hora</translation>
    </message>
    <message>
        <source>Increase minutes</source>
        <translation>Aumentar los minutos</translation>
    </message>
    <message>
        <source>Decrease minutes</source>
        <translation>Disminuir los minutos</translation>
    </message>
    <message>
        <source>Increase day</source>
        <translation>Aumentar el día</translation>
    </message>
    <message>
        <source>Decrease day</source>
        <translation>Disminuir el día</translation>
    </message>
    <message>
        <source>Increase year</source>
        <translation>Aumentar el año</translation>
    </message>
    <message>
        <source>Decrease year</source>
        <translation>Disminuir el año</translation>
    </message>
</context>
<context>
    <name>PreviewWindow</name>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message numerus="yes">
        <source>The selected rows (%n), as Touch selected would touch them.</source>
        <translation>
            <numerusform>La fila seleccionada (%n), tal como «Cambiar las fechas de la selección» la cambiaría.</numerusform>
            <numerusform>Las filas seleccionadas (%n), tal como «Cambiar las fechas de la selección» las cambiaría.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>All rows (%n), as Touch all would touch them.</source>
        <translation>
            <numerusform>Todas las filas (%n), tal como «Cambiar las fechas de todo» las cambiaría.</numerusform>
            <numerusform>Todas las filas (%n), tal como «Cambiar las fechas de todo» las cambiaría.</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Stop looking at the items; what is shown stays</source>
        <translation>Dejar de examinar los elementos; lo mostrado se queda</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Touch</source>
        <translation>Cambiar las fechas</translation>
    </message>
    <message>
        <source>Close the preview and touch these rows, giving them the dates shown</source>
        <translation>Cierra la vista previa y cambia las fechas de estas filas a las fechas mostradas</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 elemento</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n elemento</numerusform>
            <numerusform>%n elementos</numerusform>
        </translation>
    </message>
    <message>
        <source>Looking at the items... %1 so far</source>
        <translation>Examinando los elementos... %1 hasta ahora</translation>
    </message>
    <message>
        <source>Stopped: %1 shown</source>
        <translation>Detenido: %1 mostrado(s)</translation>
    </message>
    <message>
        <source>Items and their dates</source>
        <translation>Elementos y sus fechas</translation>
    </message>
</context>
<context>
    <name>RunHistory</name>
    <message>
        <source>Done</source>
        <translation>Terminada</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Detenida</translation>
    </message>
    <message>
        <source>Interrupted</source>
        <translation>Interrumpida</translation>
    </message>
    <message>
        <source>Restored</source>
        <translation>Restaurada</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>En curso</translation>
    </message>
    <message>
        <source>Unreadable</source>
        <translation>Ilegible</translation>
    </message>
    <message>
        <source>Creation and modification</source>
        <translation>Creación y modificación</translation>
    </message>
    <message>
        <source>Creation</source>
        <translation>Creación</translation>
    </message>
    <message>
        <source>Modification</source>
        <translation>Modificación</translation>
    </message>
    <message>
        <source>No dates</source>
        <translation>Ninguna fecha</translation>
    </message>
    <message>
        <source>from each file&apos;s contents</source>
        <translation>según el contenido de cada archivo</translation>
    </message>
    <message>
        <source>from each item&apos;s name</source>
        <translation>según el nombre de cada elemento</translation>
    </message>
    <message>
        <source>each item&apos;s own dates, shifted</source>
        <translation>las fechas propias de cada elemento, desplazadas</translation>
    </message>
    <message>
        <source>the dates of another item or an instant</source>
        <translation>las fechas de otro elemento o de un instante</translation>
    </message>
    <message>
        <source>current date/time</source>
        <translation>fecha y hora actuales</translation>
    </message>
    <message>
        <source>a specific date/time</source>
        <translation>una fecha y hora concretas</translation>
    </message>
    <message>
        <source>random, between 1970 and 2040</source>
        <translation>aleatoria, entre 1970 y 2040</translation>
    </message>
    <message>
        <source>random, forward to 2040</source>
        <translation>aleatoria, hacia delante hasta 2040</translation>
    </message>
    <message>
        <source>random, backward to 1970</source>
        <translation>aleatoria, hacia atrás hasta 1970</translation>
    </message>
    <message>
        <source>random time of day</source>
        <translation>hora del día aleatoria</translation>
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
        <translation>solo archivos</translation>
    </message>
    <message>
        <source>folders only</source>
        <translation>solo carpetas</translation>
    </message>
    <message>
        <source>folders without their contents</source>
        <translation>carpetas sin su contenido</translation>
    </message>
    <message>
        <source>folders get the newest date inside</source>
        <translation>las carpetas reciben la fecha más reciente de su contenido</translation>
    </message>
    <message>
        <source>folders get the oldest date inside</source>
        <translation>las carpetas reciben la fecha más antigua de su contenido</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <comment>the first rows&apos; names, then how many more</comment>
        <translation>
            <numerusform>%1 y %n más</numerusform>
            <numerusform>%1 y %n más</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2 (%3)</source>
        <comment>path: reason (the step that failed)</comment>
        <translation>%1: %2 (%3)</translation>
    </message>
    <message>
        <source>could not look at the item</source>
        <translation>no se pudo examinar el elemento</translation>
    </message>
    <message>
        <source>could not open the folder</source>
        <translation>no se pudo abrir la carpeta</translation>
    </message>
    <message>
        <source>could not open the folder for its owner</source>
        <translation>no se pudo abrir la carpeta para su propietario</translation>
    </message>
    <message>
        <source>could not read the folder</source>
        <translation>no se pudo leer la carpeta</translation>
    </message>
    <message>
        <source>could not set the dates</source>
        <translation>no se pudieron fijar las fechas</translation>
    </message>
    <message>
        <source>could not restore the folder&apos;s permissions</source>
        <translation>no se pudieron restaurar los permisos de la carpeta</translation>
    </message>
    <message>
        <source>could not find the folder again</source>
        <translation>no se pudo volver a encontrar la carpeta</translation>
    </message>
    <message>
        <source>could not write the run&apos;s journal</source>
        <translation>no se pudo escribir el registro de la operación</translation>
    </message>
    <message>
        <source>could not set the creation date</source>
        <translation>no se pudo fijar la fecha de creación</translation>
    </message>
    <message>
        <source>could not find the item&apos;s date</source>
        <translation>no se pudo encontrar la fecha del elemento</translation>
    </message>
    <message>
        <source>could not touch the item</source>
        <translation>no se pudieron cambiar las fechas del elemento</translation>
    </message>
    <message>
        <source>1 item will get back the dates it had before the run. Restore its dates?</source>
        <translation>1 elemento recuperará las fechas que tenía antes de la operación. ¿Restaurar sus fechas?</translation>
    </message>
    <message numerus="yes">
        <source>%1 items will get back the dates they had before the run. Restore their dates?</source>
        <translation>
            <numerusform>%1 elemento recuperará las fechas que tenía antes de la operación. ¿Restaurar sus fechas?</numerusform>
            <numerusform>%1 elementos recuperarán las fechas que tenían antes de la operación. ¿Restaurar sus fechas?</numerusform>
        </translation>
    </message>
    <message>
        <source>The run is still going on, or its dates are being restored already: nothing was restored.</source>
        <translation>La operación sigue en curso, o sus fechas ya se están restaurando: no se restauró nada.</translation>
    </message>
    <message>
        <source>%1 restored, %2 changed since, %3 gone, %4 failed</source>
        <translation>restaurados: %1, cambiados desde entonces: %2, desaparecidos: %3, con error: %4</translation>
    </message>
    <message>
        <source>%1 restored, %2 changed since, %3 gone</source>
        <translation>restaurados: %1, cambiados desde entonces: %2, desaparecidos: %3</translation>
    </message>
    <message>
        <source>Stopped: %1. Restoring the run again gives back the rest.</source>
        <translation>Detenido: %1. Restaurar de nuevo la operación devuelve el resto.</translation>
    </message>
    <message>
        <source>The history keeps the last %1 runs and at most %2 MB; the oldest runs go first.</source>
        <translation>El historial guarda las últimas %1 operaciones y como mucho %2 MB; las más antiguas se borran primero.</translation>
    </message>
    <message>
        <source>Partly restored</source>
        <translation>Restaurada en parte</translation>
    </message>
    <message>
        <source>Partly restored: %1. Items that were not there or could not be changed (a volume not connected, or read-only) get their dates back when the run is undone again.</source>
        <translation>Restaurada en parte: %1. Los elementos que no estaban o que no se pudieron cambiar (un volumen no conectado, o de solo lectura) recuperan sus fechas cuando se deshace de nuevo la operación.</translation>
    </message>
    <message>
        <source>another program</source>
        <translation>otro programa</translation>
    </message>
    <message>
        <source>process %1</source>
        <translation>proceso %1</translation>
    </message>
    <message>
        <source>%1, process %2</source>
        <comment>a program&apos;s name and its process id</comment>
        <translation>%1, proceso %2</translation>
    </message>
    <message>
        <source>Nothing was restored: another touch run or restore is going on (%1). Try again once it has ended.</source>
        <translation>No se restauró nada: hay otra operación o restauración en curso (%1). Vuelva a intentarlo cuando haya terminado.</translation>
    </message>
    <message>
        <source>Nothing was touched: another touch run or restore is going on (%1). Try again once it has ended.</source>
        <translation>No se cambió ninguna fecha: hay otra operación o restauración en curso (%1). Vuelva a intentarlo cuando haya terminado.</translation>
    </message>
</context>
<context>
    <name>SupMisc</name>
    <message>
        <source>%1 Bytes</source>
        <translation>%1 bytes</translation>
    </message>
</context>
<context>
    <name>Toolbar1</name>
    <message>
        <source>Toolbar</source>
        <translation>Barra de herramientas</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Add files/folders to the list</source>
        <translation>Añade archivos o carpetas a la lista</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Remove the selected items from the list</source>
        <translation>Quita de la lista los elementos seleccionados</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Show the dates the items would get, before anything changes</source>
        <translation>Muestra las fechas que recibirían los elementos, antes de cambiar nada</translation>
    </message>
    <message>
        <source>Touch</source>
        <translation>Cambiar las fechas</translation>
    </message>
    <message>
        <source>Show touch options...</source>
        <translation>Mostrar las opciones para cambiar las fechas...</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>Open location in file manager</source>
        <translation>Abre la ubicación en el gestor de archivos</translation>
    </message>
    <message>
        <source>Launch</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Run selected application, open document etc</source>
        <translation>Ejecuta la aplicación seleccionada, abre el documento, etc.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Vista previa...</translation>
    </message>
    <message>
        <source>Touch all</source>
        <translation>Cambiar las fechas de todo</translation>
    </message>
    <message>
        <source>Touch selected</source>
        <translation>Cambiar las fechas de la selección</translation>
    </message>
    <message>
        <source>More tools</source>
        <translation>Más herramientas</translation>
    </message>
</context>
<context>
    <name>TouchHistoryWindow</name>
    <message>
        <source>Touch History</source>
        <translation>Historial de cambios de fechas</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Cuándo</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Filas</translation>
    </message>
    <message>
        <source>Dates</source>
        <translation>Fechas</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Elementos</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Con error</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Items the chosen run could not touch:</source>
        <translation>Elementos cuyas fechas no pudo cambiar la operación elegida:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Restore Dates</source>
        <translation>Restaurar las fechas</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Reading...</source>
        <translation>Leyendo...</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>y %n más</numerusform>
            <numerusform>y %n más</numerusform>
        </translation>
    </message>
    <message>
        <source>Restored %1: %2</source>
        <translation>Restaurada el %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>... and %1 more, not kept</source>
        <translation>
            <numerusform>... y %1 más, no guardado</numerusform>
            <numerusform>... y %1 más, no guardados</numerusform>
        </translation>
    </message>
    <message>
        <source>Items the chosen run could not touch: none</source>
        <translation>Elementos cuyas fechas no pudo cambiar la operación elegida: ninguno</translation>
    </message>
    <message>
        <source>Items the chosen run could not touch (%1):</source>
        <translation>Elementos cuyas fechas no pudo cambiar la operación elegida (%1):</translation>
    </message>
    <message numerus="yes">
        <source>Restoring dates: %1 of %2 items...</source>
        <translation>
            <numerusform>Restaurando las fechas: %1 de %2 elemento...</numerusform>
            <numerusform>Restaurando las fechas: %1 de %2 elementos...</numerusform>
        </translation>
    </message>
    <message>
        <source>Runs</source>
        <translation>Ejecuciones</translation>
    </message>
    <message>
        <source>Items the chosen run could not touch</source>
        <translation>Elementos que la ejecución elegida no pudo cambiar</translation>
    </message>
</context>
<context>
    <name>TouchPreview</name>
    <message>
        <source>left as it is: %1</source>
        <translation>se deja como está: %1</translation>
    </message>
    <message>
        <source>fails: %1</source>
        <translation>falla: %1</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Ruta</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Origen</translation>
    </message>
    <message>
        <source>Creation before</source>
        <translation>Creación antes</translation>
    </message>
    <message>
        <source>Creation after</source>
        <translation>Creación después</translation>
    </message>
    <message>
        <source>Modification before</source>
        <translation>Modificación antes</translation>
    </message>
    <message>
        <source>Modification after</source>
        <translation>Modificación después</translation>
    </message>
</context>
<context>
    <name>TouchRun</name>
    <message>
        <source>Touching items, please wait (or click on Stop to abort)...</source>
        <translation>Cambiando las fechas de los elementos, espere (o pulse Detener para interrumpir)...</translation>
    </message>
    <message>
        <source>Choose in Preferences the item whose dates the items get.</source>
        <translation>Elija en las preferencias el elemento cuyas fechas reciben los elementos.</translation>
    </message>
    <message>
        <source>The item whose dates the items get cannot be found: %1</source>
        <translation>No se encuentra el elemento cuyas fechas reciben los elementos: %1</translation>
    </message>
    <message>
        <source>now</source>
        <translation>ahora</translation>
    </message>
    <message>
        <source>date</source>
        <translation>fecha</translation>
    </message>
    <message>
        <source>same as %1</source>
        <translation>igual que %1</translation>
    </message>
    <message>
        <source>random</source>
        <translation>aleatoria</translation>
    </message>
</context>
</TS>
