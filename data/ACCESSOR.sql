-- The demo data table: customers of a small firm. TYPE is C for a
-- company, P for a private person.
CREATE TABLE ACCESSOR (
    ID CHAR(20),
    NAME CHAR(50),
    TYPE CHAR(1)
);
BEGIN;
INSERT INTO ACCESSOR (ID, NAME, TYPE) VALUES
    ('C-1001', 'Lumera Konsult AB', 'C'),
    ('C-1002', 'Nordvik Trävaror AB', 'C'),
    ('C-1003', 'Oy Saaristo Ab', 'C'),
    ('P-2001', 'Anna Lindqvist', 'P'),
    ('P-2002', 'Matti Virtanen', 'P'),
    ('C-1004', 'Bergmann & Söhne GmbH', 'C'),
    ('P-2003', 'Sophie Martin', 'P'),
    ('C-1005', 'Fjällbacka Fiske HB', 'C'),
    ('P-2004', 'Erik Johansson', 'P'),
    ('C-1006', 'Atelier Dubois SARL', 'C'),
    ('P-2005', 'Liisa Korhonen', 'P'),
    ('C-1007', 'Hansen Elektro KG', 'C'),
    ('P-2006', 'Karin Öberg', 'P'),
    ('C-1008', 'Tampereen Kirjapaino Oy', 'C'),
    ('P-2007', 'Jean-Luc Bernard', 'P'),
    ('P-2008', 'Ingrid Nilsson', 'P'),
    ('C-1009', 'Göteborgs Rederi AB', 'C'),
    ('P-2009', 'Thomas Schneider', 'P'),
    ('C-1010', 'Boulangerie Lefèvre', 'C'),
    ('P-2010', 'Aino Mäkelä', 'P'),
    ('C-1011', 'Uppsala Data & Ljud AB', 'C'),
    ('P-2011', 'Claire Rousseau', 'P'),
    ('C-1012', 'Helsingin Puutarha Oy', 'C'),
    ('P-2012', 'Lars Åkesson', 'P'),
    ('P-2013', 'Monika Weber', 'P'),
    ('C-1013', 'Kiruna Gruvteknik AB', 'C');
COMMIT;
