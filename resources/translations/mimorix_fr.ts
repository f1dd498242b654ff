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
<context>
    <name>PreferencesWindow</name>
    <message>
        <source>Recorder</source>
        <comment>RecorderGroupBoxCaption</comment>
        <translation>Enregistreur</translation>
    </message>
    <message>
        <source>Wait</source>
        <comment>WaitRecorderLabelText</comment>
        <translation>Attendre</translation>
    </message>
    <message>
        <source>Enter the number of seconds to wait before the recorder really starts to record</source>
        <comment>WaitRecordTextFieldHelpTag</comment>
        <translation>Saisissez le nombre de secondes à attendre avant que l’enregistreur commence vraiment à enregistrer</translation>
    </message>
    <message>
        <source>second(s) before really starting to record.</source>
        <comment>WaitRecorderSecondsLabelText</comment>
        <translation>seconde(s) avant d’enregistrer vraiment.</translation>
    </message>
    <message>
        <source>Beep when really starting to record.</source>
        <comment>BeepRecordCheckBoxCaption</comment>
        <translation>Émettre un bip au vrai début de l’enregistrement.</translation>
    </message>
    <message>
        <source>Check to play a sound when the recorder really starts to record</source>
        <comment>BeepRecordCheckBoxHelpTag</comment>
        <translation>Cochez pour jouer un son quand l’enregistreur commence vraiment à enregistrer</translation>
    </message>
    <message>
        <source>Remove the last</source>
        <comment>RemoveLabelText</comment>
        <translation>Retirer les dernières</translation>
    </message>
    <message>
        <source>Enter the number of seconds to remove at the end of the record</source>
        <comment>RemoveTextFieldHelpTag</comment>
        <translation>Saisissez le nombre de secondes à retirer à la fin de l’enregistrement</translation>
    </message>
    <message>
        <source>second(s) of the record.</source>
        <comment>RemoveSecondsLabelText</comment>
        <translation>seconde(s) de l’enregistrement.</translation>
    </message>
    <message>
        <source>Player</source>
        <comment>PlayerGroupBoxCaption</comment>
        <translation>Lecteur</translation>
    </message>
    <message>
        <source>Wait</source>
        <comment>WaitPlayerLabelText</comment>
        <translation>Attendre</translation>
    </message>
    <message>
        <source>Enter the number of seconds to wait before the player really starts to play</source>
        <comment>WaitPlayTextFieldHelpTag</comment>
        <translation>Saisissez le nombre de secondes à attendre avant que le lecteur commence vraiment à rejouer</translation>
    </message>
    <message>
        <source>second(s) before really starting to play.</source>
        <comment>WaitPlayerSecondsLabelText</comment>
        <translation>seconde(s) avant de rejouer vraiment.</translation>
    </message>
    <message>
        <source>Play</source>
        <comment>PlayLabelText</comment>
        <translation>Rejouer</translation>
    </message>
    <message>
        <source>Enter the number of times the player must play the record in loop</source>
        <comment>TimesTextFieldHelpTag</comment>
        <translation>Saisissez le nombre de fois que le lecteur doit rejouer l’enregistrement en boucle</translation>
    </message>
    <message>
        <source>time(s) the record in loop.</source>
        <comment>TimesLabelText</comment>
        <translation>fois l’enregistrement en boucle.</translation>
    </message>
    <message>
        <source>Beep when really starting to play.</source>
        <comment>BeepPlayCheckBoxCaption</comment>
        <translation>Émettre un bip au vrai début de la lecture.</translation>
    </message>
    <message>
        <source>Check to play a sound when the player really starts to play</source>
        <comment>BeepPlayCheckBoxHelpTag</comment>
        <translation>Cochez pour jouer un son quand le lecteur commence vraiment à rejouer</translation>
    </message>
    <message>
        <source>Acceleration:</source>
        <comment>AccelerationLabelText</comment>
        <translation>Accélération :</translation>
    </message>
    <message>
        <source>OK</source>
        <comment>OKPushButtonCaption</comment>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CheckForUpdateContainerControl</name>
    <message>
        <source>Automatically check for update at launch.</source>
        <comment>CheckCheckBoxCaption</comment>
        <translation>Rechercher automatiquement une mise à jour au lancement.</translation>
    </message>
</context>
<context>
    <name>ResetPreferencesContainerControl</name>
    <message>
        <source>Reset the preferences at next launch.</source>
        <comment>ResetCheckBoxCaption</comment>
        <translation>Réinitialiser les préférences au prochain lancement.</translation>
    </message>
</context>
<context>
    <name>AboutWindow</name>
    <message>
        <source>Developed by &quot;Velmora Software&quot;</source>
        <comment>DevelopedLabelText</comment>
        <translation>Développé par « Velmora Software »</translation>
    </message>
</context>
<context>
    <name>CommonMenuModule</name>
    <message>
        <source>Edit</source>
        <comment>EditText</comment>
        <translation>Édition</translation>
    </message>
    <message>
        <source>Cut</source>
        <comment>EditCutText</comment>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Copy</source>
        <comment>EditCopyText</comment>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <comment>EditPasteText</comment>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Clear</source>
        <comment>EditClearText</comment>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Select all</source>
        <comment>EditSelectAllText</comment>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Help</source>
        <comment>HelpText</comment>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Go to the website...</source>
        <comment>HelpWebsiteText</comment>
        <translation>Aller sur le site web...</translation>
    </message>
    <message>
        <source>Contact us...</source>
        <comment>HelpContactText</comment>
        <translation>Nous contacter...</translation>
    </message>
    <message>
        <source>Read the documentation...</source>
        <comment>HelpDocumentationText</comment>
        <translation>Lire la documentation...</translation>
    </message>
    <message>
        <source>Translate into another language...</source>
        <comment>HelpTranslateText</comment>
        <translation>Traduire dans une autre langue...</translation>
    </message>
    <message>
        <source>Quit</source>
        <comment>AppleQuitText</comment>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>About...</source>
        <comment>AppleAboutText</comment>
        <translation>À propos...</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <comment>ApplePreferencesText</comment>
        <translation>Préférences...</translation>
    </message>
</context>
<context>
    <name>CheckForUpdateThread</name>
    <message>
        <source>Update notification&#xd;&#xd;A new version of %APPLICATIONNAME% is available online.&#xd;You can download it right now from our website.</source>
        <comment>NewVersionAvailableMessage</comment>
        <translation>Notification de mise à jour&#xd;&#xd;Une nouvelle version de %APPLICATIONNAME% est disponible en ligne.&#xd;Vous pouvez la télécharger dès maintenant sur notre site web.</translation>
    </message>
</context>
</TS>
