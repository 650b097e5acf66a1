-- appinfo.adb as an older installation left it: the JET column types stored as written
-- ("text (50)", "Memo", "Int", "Date"; no NOCASE collation, no length checks), an account whose
-- password is a bare MD5 digest in upper case, the patient table with its misspelled ModfiyDate,
-- and a patient bound to a camera. Tests turn this text into a database at run time.
CREATE TABLE SysParam([ID] text (50) NOT NULL,[Info] Memo, CONSTRAINT [Index1] PRIMARY KEY ([ID]));
INSERT INTO SysParam VALUES('language','1');
INSERT INTO SysParam VALUES('logaccount','Nurse');
INSERT INTO SysParam VALUES('httppath','');

CREATE TABLE DeviceInfo([Code] text (50) NOT NULL,[Name] text (250),[Auto] Int, CONSTRAINT [Index1] PRIMARY KEY ([Code]));
INSERT INTO DeviceInfo VALUES('cam01','Chair 1',1);
-- Some installations wrote the code as the camera sent it, in capitals.
INSERT INTO DeviceInfo VALUES('QM-CAM02','Chair 2',1);

CREATE TABLE UserInfo([Code] text (50) NOT NULL,[Name] text (250) NOT NULL,[Password] text (50),[Hint] text (250),[Flag] Int, CONSTRAINT [Index1] PRIMARY KEY ([Code]));
-- MD5 of "888" and of "secret".
INSERT INTO UserInfo VALUES('Admin','Adminstrator','0A113EF6B61820DAA5611C870ED8D5EE',NULL,1);
INSERT INTO UserInfo VALUES('Nurse','Nurse Li','5ebe2294ecd0e0f08eab7690d2a6ee69','the usual',0);

CREATE TABLE Patient([ID] text (50) NOT NULL,[Doctor] text (50),[Name] text (50),[Sex] Int,[Age] Int,[Married] Int,[Phone] text (100),[Company] text (250),[Address] text (250),[Allergy] text (250),[Complaint] Memo,[PresentIllness] Memo,[PastHistory] Memo,[SpecialExamined] Memo,[OralExamine] Memo,[PrimaryDiagnosis] Memo,[TreatmentPlan] Memo,[TreatmentHistory] Memo,[DoctorAdvice] Memo,[MedicalImage] Memo,[ModfiyDate] Date,[CreateDate] Date,[BindDevice] text (100), CONSTRAINT [Index1] PRIMARY KEY ([ID]));
Create Index iDoctor ON Patient ([Doctor]);
Create Index iName ON Patient ([Name]);
Create Index iPhone ON Patient ([Phone]);
Create Index iBindDevice ON Patient ([BindDevice]);
Create Index iCreateDate ON Patient ([CreateDate]);
INSERT INTO Patient([ID],[Doctor],[Name],[Sex],[Age],[Married],[MedicalImage],[ModfiyDate],[CreateDate],[BindDevice])
  VALUES('20190304001','Dr Wang','Zhang San',1,42,1,'20190304101500.jpg,','2019-03-04 10:20:00','2019-03-04 10:00:00','Chair 1');
INSERT INTO Patient([ID],[Doctor],[Name],[Sex],[Age],[Married],[ModfiyDate],[CreateDate])
  VALUES('20190304002','Dr Wang','Li Si',0,30,2,'2019-03-04 11:00:00','2019-03-04 11:00:00');
