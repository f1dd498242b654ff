<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>MainWindow</name>
    <message>
        <source>Load a record from disk...</source>
        <comment>LoadCanvasHelpTag</comment>
        <translation>Charger un enregistrement depuis le disque...</translation>
    </message>
    <message>
        <source>Play the last record recorded or loaded</source>
        <comment>PlayCanvasHelpTag</comment>
        <translation>Rejouer le dernier enregistrement fait ou chargé</translation>
    </message>
    <message>
        <source>Open the Preferences window...</source>
        <comment>PreferencesCanvasHelpTag</comment>
        <translation>Ouvrir la fenêtre des préférences...</translation>
    </message>
    <message>
        <source>Record</source>
        <comment>RecordCanvasHelpTag</comment>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Save the record to disk...</source>
        <comment>SaveCanvasHelpTag</comment>
        <translation>Sauvegarder l’enregistrement sur le disque...</translation>
    </message>
    <message>
        <source>Record</source>
        <comment>RecordFileNameMessage</comment>
        <translation>Enregistrement</translation>
    </message>
</context>
</TS>
