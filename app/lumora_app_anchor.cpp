// Keeps the app library non-empty while its modules are added folder by folder.
